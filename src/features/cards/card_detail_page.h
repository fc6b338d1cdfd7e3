#pragma once

#include "app/pages/app_context.h"
#include "app/pages/section_page.h"

namespace vorlek::features {

class CardDetailPage : public app::SectionPage {
    Q_OBJECT
public:
    CardDetailPage(app::AppContext &context, QString id, QWidget *parent = nullptr);
    const QString &id() const { return _id; }

private:
    QString _id;
};

}  // namespace vorlek::features

/*
 * Stacks the app bar over the body in a layout without margins or gaps; the body's stretch of 1
 * gives it the spare height.
 */
#include "app/pages/section_page.h"

#include "shared/ui/app_bar.h"

#include <QVBoxLayout>

namespace vorlek::app {

SectionPage::SectionPage(const QString &title, QWidget *parent)
    : QWidget(parent), _appBar(new ui::AppBar(title, this)), _body(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_appBar);
    layout->addWidget(_body, 1);
}

}  // namespace vorlek::app

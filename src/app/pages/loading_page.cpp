/*
 * Centres a circular progress indicator in a vertical layout; the page is the Qt parent of both
 * and deletes them with itself.
 */
#include "app/pages/loading_page.h"

#include "shared/ui/progress.h"

#include <QVBoxLayout>

namespace vorlek::app {

LoadingPage::LoadingPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoadingPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new ui::ProgressIndicator(ui::ProgressIndicator::Shape::circular, this), 0, Qt::AlignCenter);
}

}  // namespace vorlek::app

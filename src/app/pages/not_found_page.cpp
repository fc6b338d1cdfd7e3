/*
 * Builds a plain widget with one centred label that joins a fixed message and the location; the
 * page is the Qt parent of the label and layout, so the returned pointer owns everything.
 */
#include "app/pages/not_found_page.h"

#include "shared/ui/label.h"

#include <QVBoxLayout>

namespace vorlek::app {

std::unique_ptr<QWidget> buildNotFoundPage(const QString &location)
{
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("NotFoundPage"));
    auto *layout = new QVBoxLayout(page.get());
    auto *label = new ui::Label(QStringLiteral("Página não encontrada: ") + location, &ui::TextTheme::bodyLarge,
                                &ui::ColorScheme::onSurface, page.get());
    layout->addWidget(label, 0, Qt::AlignCenter);
    return page;
}

}  // namespace vorlek::app

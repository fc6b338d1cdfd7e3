#include "features/categories/categories_page.h"

namespace vorlek::features {

CategoriesPage::CategoriesPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Categorias"), parent)
{
    setObjectName(QStringLiteral("CategoriesPage"));
}

}  // namespace vorlek::features

#include "app/app_root.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vorlek::app {

std::unique_ptr<QWidget> createAppRoot(engine::EngineHost &)
{
    auto root = std::make_unique<QWidget>();
    root->setObjectName(QStringLiteral("appRoot"));
    auto *layout = new QVBoxLayout(root.get());
    auto *label = new QLabel(QStringLiteral("Vorlek"), root.get());
    label->setObjectName(QStringLiteral("brandLabel"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return root;
}

}  // namespace vorlek::app

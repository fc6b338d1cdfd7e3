#pragma once

#include "shared/display/pickers.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"

#include <QObject>

#include <memory>

namespace vorlek::ui {

// The "Cor" and "Ícone" fields of a form that gives a record its look. Each choice goes into the
// draft's member at once, and a chosen colour tints the icons. Returns the icon picker, for forms
// whose other fields change the icon too.
template<typename Draft>
IconPicker *addColorAndIconFields(FormPanel &form, const std::shared_ptr<Draft> &draft, quint32 Draft::*color,
                                  QString Draft::*icon, const QStringList &iconKeys)
{
    form.addFieldWidget(new Label(QStringLiteral("Cor"), &ui::TextTheme::labelLarge));
    auto *colors = form.addField(new ColorPicker((*draft).*color));
    form.addFieldWidget(new Label(QStringLiteral("Ícone"), &ui::TextTheme::labelLarge));
    auto *icons = form.addField(new IconPicker(iconKeys, (*draft).*icon, QColor::fromRgba((*draft).*color)));
    QObject::connect(colors, &ColorPicker::colorChosen, icons, [draft, color, icons](quint32 argb) {
        (*draft).*color = argb;
        icons->setColor(QColor::fromRgba(argb));
    });
    QObject::connect(icons, &IconPicker::iconChosen, icons, [draft, icon](const QString &key) { (*draft).*icon = key; });
    return icons;
}

}  // namespace vorlek::ui

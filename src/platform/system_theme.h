#pragma once

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace vorlek::platform {

enum class ColorScheme { light, dark };

// The desktop's light or dark preference, for screens shown before a profile chose its own.
// Anything the system does not say clearly reads as light.
class SystemTheme : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The last scheme read; light until `refresh` has answered.
    ColorScheme colorScheme() const { return _scheme; }
    virtual QCoro::Task<void> refresh() = 0;

signals:
    void colorSchemeChanged(vorlek::platform::ColorScheme scheme);

protected:
    void setColorScheme(ColorScheme scheme);

private:
    ColorScheme _scheme = ColorScheme::light;
};

// The desktop portal on Linux, the registry on Windows.
std::unique_ptr<SystemTheme> createSystemTheme();

}  // namespace vorlek::platform

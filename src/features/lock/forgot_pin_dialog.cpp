#include "features/lock/forgot_pin_dialog.h"

#include "shared/icons/glyph.h"
#include "shared/ui/button.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr QSize dialogMaximum{468, 640};
constexpr int bodyMaximumWidth = 420;
constexpr ui::Glyph warningGlyph{0xe002};

// The square box of a check row.
class CheckBox : public QAbstractButton {
public:
    explicit CheckBox(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const app::ColorScheme &colors = ui::themeOf(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath halo;
        halo.addEllipse(QRectF(rect()));
        ui::paintStateLayer(painter, halo, isChecked() ? colors.primary : colors.onSurface, underMouse(), isDown(),
                            hasFocus() && ui::showsFocusRing(this));
        const QRectF square(11, 11, 18, 18);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.primary);
            painter.drawRoundedRect(square, 2, 2);
            ui::paintGlyph(painter, square, ui::glyphs::check, colors.onPrimary, 16);
        } else {
            painter.setPen(QPen(colors.onSurfaceVariant, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), 2, 2);
        }
    }
};

}  // namespace

CheckRow::CheckRow(const QString &text, QWidget *parent) : QWidget(parent), _box(new CheckBox)
{
    _box->setAccessibleName(text);
    auto *label = new ui::Label(text, &app::TextTheme::bodyMedium);
    label->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_box, 0, Qt::AlignVCenter);
    row->addWidget(label, 1);
    setCursor(Qt::PointingHandCursor);
    connect(_box, &QAbstractButton::toggled, this, &CheckRow::toggled);
}

bool CheckRow::isChecked() const
{
    return _box->isChecked();
}

void CheckRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        _box->click();
    }
    QWidget::mouseReleaseEvent(event);
}

QCoro::Task<bool> askToEraseForgottenProfile(QWidget *context, QString profileName)
{
    auto *frame = new ui::DialogFrame;
    frame->setObjectName(QStringLiteral("forgotPinDialog"));
    auto *icon = new QLabel;
    icon->setPixmap(ui::glyphPixmap(warningGlyph, ui::themeOf(context).colors.error, 28, context->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto *title = new ui::Label(QStringLiteral("Esqueceu o PIN?"), &app::TextTheme::headlineSmall);
    title->setAlignment(Qt::AlignCenter);
    auto *message = new ui::Label(
        QStringLiteral("Por segurança, o PIN não pode ser recuperado. A única forma de voltar a usar o perfil "
                       "\"%1\" é apagar os dados dele neste aparelho e começar de novo.\n\nOs outros perfis não "
                       "são afetados. Se você tiver um arquivo de backup deste perfil, poderá restaurá-lo em "
                       "seguida.")
            .arg(profileName),
        &app::TextTheme::bodyMedium, &app::ColorScheme::onSurfaceVariant);
    message->setWordWrap(true);
    message->setMaximumWidth(bodyMaximumWidth);
    auto *understood =
        new CheckRow(QStringLiteral("Entendo que os dados do perfil \"%1\" serão apagados.").arg(profileName));
    understood->setObjectName(QStringLiteral("understoodRow"));
    understood->setMaximumWidth(bodyMaximumWidth);
    frame->body()->addWidget(icon);
    frame->body()->addWidget(title);
    frame->body()->addWidget(message);
    frame->body()->addWidget(understood);

    auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *erase = new ui::Button(QStringLiteral("Apagar e recomeçar"), ui::Button::Variant::filled);
    erase->setObjectName(QStringLiteral("eraseButton"));
    erase->setDestructive(true);
    erase->setEnabled(false);
    frame->addAction(cancel);
    frame->addAction(erase);

    const QPointer<ui::ModalOverlay> overlay = new ui::DialogOverlay(ui::overlayHost(context), frame, dialogMaximum);
    QObject::connect(understood, &CheckRow::toggled, erase, &QWidget::setEnabled);
    QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(erase, &QAbstractButton::clicked, overlay, [overlay, understood] {
        overlay->finish(understood->isChecked());
    });
    overlay->open();
    const bool erased = co_await qCoro(overlay.data(), &ui::ModalOverlay::finished);
    co_return erased;
}

}  // namespace vorlek::features

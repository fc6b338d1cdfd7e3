// With values hidden, no list paints an amount: not in a row's amount, not in its subtitle, not
// in what a feature's own delegate paints. Each list is rendered through a paint engine that
// keeps the texts drawn, so the check reads what a person would see.
#include "features/categories/category_list.h"
#include "features/planning/budget_list.h"
#include "features/planning/planning_view_model.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/hide_values_state.h"
#include "shared/display/list_row.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextItem>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace vorlek::features {
namespace {

// Keeps the text of every text item drawn and draws nothing.
class TextRecordingEngine : public QPaintEngine {
public:
    // Claims every feature so that QPainter hands its calls over directly instead of emulating
    // some of them by other means.
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // A false here would leave the painter inactive, and no text would reach the engine.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    // The one drawing call with an effect. Text arrives here after layout, so a single painted
    // line may come as several items.
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts.append(item.text()); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

// A paint device that QWidget::render() can draw on: the painter asks metric() for size and
// resolution and sends its calls to the recording engine.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : _size(size) {}

    // Qt declares this method const but wants a pointer it can write through, which is why the
    // engine member is mutable.
    QPaintEngine *paintEngine() const override { return &_engine; }
    const QStringList &texts() const { return _engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Fixed answers of 96 dpi and a pixel ratio of 1 keep the painted result from depending on
        // the screen of the machine running the test.
        switch (metric) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt passes fractional ratios as an integer multiplied by this scale, so a ratio of 1
            // is the scale itself and agrees with the case above.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize _size;
    mutable TextRecordingEngine _engine;
};

// Uses a new recorder for each call, so texts from an earlier rendering never mix in. render()
// paints the child widgets too, which is how a list inside the host gets recorded.
QStringList paintedTexts(QWidget &widget)
{
    TextRecorder recorder(widget.size());
    widget.render(&recorder);
    return recorder.texts();
}

// True when a text has the currency sign, a no-break space and then a digit. The hidden form has a
// bullet where the digit would be, so it does not match.
bool namesMoney(const QStringList &texts)
{
    static const QRegularExpression amount(QStringLiteral("R\\$\\x{00A0}[0-9]"));
    return std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) { return amount.match(text).hasMatch(); });
}

// A row with money in its amount and in its subtitle.
ui::ListRow rowWithMoney(const QString &id)
{
    ui::ListRow row;
    row.id = id;
    row.title = QStringLiteral("Mercado");
    // Reads "Restam R$ 123,45 do limite" while values are visible; the amount is added as money,
    // not as plain text, so that the row can hide it later.
    row.subtitle = ui::RowText(QStringLiteral("Restam ")).appendMoney(12'345).append(QStringLiteral(" do limite"));
    row.amountCents = -4'990;
    row.amountSign = true;
    return row;
}

TransactionRecord expense()
{
    TransactionRecord entry;
    entry.id = QStringLiteral("t1");
    entry.type = TransactionType::expense;
    entry.amountCents = 7'500;
    entry.date = QStringLiteral("2025-06-10");
    entry.description = QStringLiteral("Padaria");
    entry.status = TransactionStatus::paid;
    return entry;
}

// Holds a builder instead of a finished widget because the view needs its host as parent, and each
// case gets a host of its own.
struct ListCase {
    const char *name;
    std::function<QWidget *(QWidget &host)> build;
};

TEST(HiddenValues, NoListPaintsAnAmountWhileValuesAreHidden)
{
    const ListCase cases[] = {
        {"rows of the kit's list",
         [](QWidget &host) -> QWidget * {
             // The host owns the view and the view owns the model, so both are freed with the host
             // at the end of the case.
             auto *view = new ui::RowListView(&host);
             auto *model = new ui::RowListModel(view);
             model->setRows({rowWithMoney(QStringLiteral("a")), rowWithMoney(QStringLiteral("b"))});
             view->setModel(model);
             return view;
         }},
        {"categories",
         [](QWidget &host) -> QWidget * {
             auto *view = new CategoryList(&host);
             auto *model = new ui::RowListModel(view);
             model->setRows({rowWithMoney(QStringLiteral("c"))});
             view->setModel(model);
             return view;
         }},
        {"budgets",
         [](QWidget &host) -> QWidget * {
             // The money here is not put in a row by hand: budgetRows() makes it from a limit of
             // 500,00 and a spending of 200,00.
             auto *view = new BudgetList(&host);
             BudgetProgress progress;
             progress.budget.id = QStringLiteral("b1");
             progress.budget.amountCents = 50'000;
             progress.spentCents = 20'000;
             view->setRows(budgetRows({progress}, {}));
             return view;
         }},
        {"transactions",
         [](QWidget &host) -> QWidget * {
             auto *view = new TransactionListView(&host);
             view->setEntries({expense()}, {}, std::nullopt, QDate(2025, 6, 10));
             return view;
         }},
    };
    for (const ListCase &c : cases) {
        QWidget host;
        host.resize(480, 400);
        auto *layout = new QVBoxLayout(&host);
        ui::HideValuesState state;
        state.attach(&host);
        layout->addWidget(c.build(host));
        host.show();
        // The layout gives the list its size only once the host is shown and events have run;
        // before that there may be nothing to paint.
        QCoreApplication::processEvents();

        // Checked first, because a recorder that caught no text at all would pass the hidden check
        // without proving anything.
        EXPECT_TRUE(namesMoney(paintedTexts(host))) << c.name << ": the amounts show while values are visible";
        // Switches the state on the list already built, so the test also shows that the change
        // reaches rows that have been painted before.
        state.setHidden(true);
        QCoreApplication::processEvents();
        const QStringList hidden = paintedTexts(host);
        EXPECT_FALSE(namesMoney(hidden)) << c.name << ": " << hidden.join(QStringLiteral(" | ")).toStdString();
        // Proves that the amount was replaced and not just left out. The pieces are joined without
        // a separator because one line may have been recorded in several items.
        EXPECT_TRUE(hidden.join(QString()).contains(QStringLiteral("R$\u00A0\u2022\u2022\u2022\u2022"))) << c.name;
    }
}

TEST(RowText, ShowsEachAmountOrItsHiddenFormAndEqualsTheSameLineGivenWhole)
{
    // One negative amount without the sign flag and one positive amount with it: the minus is
    // always shown, the plus only on request.
    const ui::RowText line = ui::RowText(QStringLiteral("Fatura ")).appendMoney(-150).append(QStringLiteral(" · ")).appendMoney(200, true);
    EXPECT_EQ(line.shown(false), QStringLiteral("Fatura -R$\u00A01,50 · +R$\u00A02,00"));
    // The sign disappears together with the digits, so the hidden line does not tell a debit from
    // a credit.
    EXPECT_EQ(line.shown(true), QStringLiteral("Fatura R$\u00A0\u2022\u2022\u2022\u2022 · R$\u00A0\u2022\u2022\u2022\u2022"));
    EXPECT_TRUE(line.namesMoney());

    ui::RowText pieces;
    // Two appended pieces must equal the same text given at once: the comparison looks at the
    // line, not at how it was put together.
    pieces.append(QStringLiteral("Conta ")).append(QStringLiteral("corrente"));
    EXPECT_EQ(pieces, QStringLiteral("Conta corrente"));
    EXPECT_FALSE(pieces.namesMoney());
    EXPECT_TRUE(ui::RowText(QString()).isEmpty());
}

}  // namespace
}  // namespace vorlek::features

// The painted list against the sizes the screens meet: a model filled with 100,000 rows and the
// first screenful painted, an update by id of one row in that list, and a theme change over 3,000
// rows, which must only repaint.
#include "shared/theme/theme_controller.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using vorlek::ui::AmountKind;
using vorlek::ui::ListRow;
using vorlek::ui::ListRows;

ListRows sampleRows(int count)
{
    ListRows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 8 == 0) {
            rows.append(ListRow::headingRow(QStringLiteral("day-%1").arg(i), QStringLiteral("Segunda, 3 de março")));
            continue;
        }
        ListRow row;
        row.id = QStringLiteral("row-%1").arg(i);
        row.title = QStringLiteral("Supermercado %1").arg(i);
        row.subtitle = QStringLiteral("Alimentação · Débito · Carteira");
        row.amountCents = -(i * 137 % 100000);
        row.amountKind = AmountKind::expense;
        row.mark = i % 5 == 0 ? QStringLiteral("Pendente") : QString();
        row.iconKey = QStringLiteral("food");
        row.color = 0xFFE65100;
        rows.append(row);
    }
    return rows;
}

// A themed window holding one list, as a page does.
struct ListFixture {
    ListFixture()
    {
        theme.attach(&host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new vorlek::ui::RowListView;
        view->setModel(&model);
        view->setMaximumContentWidth(760);
        layout->addWidget(view);
        host.resize(1000, 720);
        host.show();
        QCoreApplication::processEvents();
    }

    void paintScreenful()
    {
        image.fill(Qt::transparent);
        host.render(&image);
    }

    vorlek::ui::ThemeController theme{vorlek::ui::Brightness::light};
    QWidget host;
    vorlek::ui::RowListModel model;
    vorlek::ui::RowListView *view = nullptr;
    QImage image{QSize(1000, 720), QImage::Format_ARGB32_Premultiplied};
};

void BM_FillAndFirstPaint(benchmark::State &state)
{
    ListFixture fixture;
    const ListRows rows = sampleRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.model.setRows({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
        fixture.model.setRows(rows);
        fixture.paintScreenful();
    }
}
BENCHMARK(BM_FillAndFirstPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UpdateOneRowById(benchmark::State &state)
{
    // Two lists built beforehand that differ in one row: the rows a feature maps are its own
    // cost, the model's is finding and announcing the change.
    ListFixture fixture;
    const ListRows first = sampleRows(static_cast<int>(state.range(0)));
    ListRows second = first;
    second[1].title = QStringLiteral("Feira");
    fixture.model.setRows(first);
    fixture.paintScreenful();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        fixture.model.setRows(flip ? second : first);
        fixture.paintScreenful();
    }
}
BENCHMARK(BM_UpdateOneRowById)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ThemeChangeRepaint(benchmark::State &state)
{
    ListFixture fixture;
    fixture.model.setRows(sampleRows(static_cast<int>(state.range(0))));
    fixture.paintScreenful();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        fixture.theme.setPreference(dark ? vorlek::ui::ThemePreference::dark : vorlek::ui::ThemePreference::light);
        fixture.theme.finishAnimation();
        fixture.paintScreenful();
    }
}
BENCHMARK(BM_ThemeChangeRepaint)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Drives the engine through its C interface: a controller is created, its engine and view handles
 * are taken from it, and a frame callback and plugin registrars are requested through the engine.
 * The controller is held by a unique_ptr and destroyed at the end of the test; the handles are not
 * released separately. A second test covers creation that fails and handles asked of a null
 * controller.
 */
#include "engine/engine.h"
#include "engine/engine_api.h"
#include "engine/engine_api_registrar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <memory>

namespace {

QByteArray libraryPath()
{
    return QDir(QString::fromUtf8(VORLEK_BIN_DIR)).filePath(QStringLiteral("data/") + vorlek::engine::defaultAppLibraryFileName()).toUtf8();
}

// unique_ptr skips its deleter for null, so a failed creation never reaches the destroy call.
struct ControllerDeleter {
    void operator()(VorlekViewController *controller) const { vorlek_view_controller_destroy(controller); }
};
using Controller = std::unique_ptr<VorlekViewController, ControllerDeleter>;

Controller create(const char *library)
{
    // The non-ASCII argument takes UTF-8 text across the C boundary. The array and the project are
    // locals, gone once the create call has returned.
    const char *arguments[] = {"ação"};
    const VorlekEngineProject project{"data/assets", "data/icudtl.dat", library, 1, arguments};
    return Controller(vorlek_view_controller_create(800, 600, &project));
}

}  // namespace

TEST(EngineInterface, ControllerRunsTheApplicationAndCallsBackAfterTheFirstFrame)
{
    const Controller controller = create(libraryPath().constData());
    ASSERT_NE(controller, nullptr);
    VorlekEngineRef *engine = vorlek_view_controller_engine(controller.get());
    VorlekView *view = vorlek_view_controller_view(controller.get());
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(vorlek_view_native_window(view), nullptr);

    bool drawn = false;
    // The lambda captures nothing, so it converts to a plain C function pointer; the flag travels
    // as the user pointer. It is set before the redraw is forced, so that frame cannot be missed.
    vorlek_engine_set_next_frame_callback(engine, [](void *flag) { *static_cast<bool *>(flag) = true; }, &drawn);
    vorlek_view_controller_force_redraw(controller.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn; }, 5000));

    // Each handle stays valid while others are given out.
    VorlekPluginRegistrar *first = vorlek_engine_plugin_registrar(engine, "vorlek/secure_store");
    // Requested before the first handle is read, so a single slot reused for each answer would
    // show up as a wrong name below.
    VorlekPluginRegistrar *second = vorlek_engine_plugin_registrar(engine, "vorlek/url_launcher");
    EXPECT_EQ(vorlek::engine::registrarOf(first).pluginName(), QStringLiteral("vorlek/secure_store"));
    EXPECT_EQ(vorlek::engine::registrarOf(second).pluginName(), QStringLiteral("vorlek/url_launcher"));
}

TEST(EngineInterface, MissingLibraryGivesNoController)
{
    EXPECT_EQ(create("/nonexistent/libapp.so"), nullptr);
    EXPECT_EQ(create(nullptr), nullptr);
    EXPECT_EQ(vorlek_view_controller_engine(nullptr), nullptr);
    EXPECT_EQ(vorlek_view_controller_view(nullptr), nullptr);
}

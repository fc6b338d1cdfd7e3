/*
 * Marks engine symbols as exported while VORLEK_ENGINE_BUILD is defined, imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(VORLEK_ENGINE_BUILD)
#define VORLEK_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define VORLEK_ENGINE_EXPORT Q_DECL_IMPORT
#endif

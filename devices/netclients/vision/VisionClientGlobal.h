/*
 * Exports the vision client's symbols while VISIONCLIENT_LIBRARY is defined and imports them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(VISIONCLIENT_LIBRARY)
#define VISIONCLIENT_EXPORT Q_DECL_EXPORT
#else
#define VISIONCLIENT_EXPORT Q_DECL_IMPORT
#endif

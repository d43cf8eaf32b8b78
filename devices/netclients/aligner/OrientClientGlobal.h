/*
 * Exports the aligner client's symbols while ORIENTCLIENT_LIBRARY is defined and imports them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(ORIENTCLIENT_LIBRARY)
#define ORIENTCLIENT_EXPORT Q_DECL_EXPORT
#else
#define ORIENTCLIENT_EXPORT Q_DECL_IMPORT
#endif

/*
 * Exports the cleaner client's symbols while WASHCLIENT_LIBRARY is defined and imports them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(WASHCLIENT_LIBRARY)
#define WASHCLIENT_EXPORT Q_DECL_EXPORT
#else
#define WASHCLIENT_EXPORT Q_DECL_IMPORT
#endif

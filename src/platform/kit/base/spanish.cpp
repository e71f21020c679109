/*
 * Makes Spanish (Mexico) the default locale and installs Qt's base Spanish translations when they
 * are found; the locale is set even when loading fails.
 */
#include "platform/kit/base/spanish.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kit {

bool installSpanish(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    auto* t = new QTranslator(&app);
    const bool loaded =
        t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(t);
    else
        delete t;
    return loaded;
}

} // namespace kit

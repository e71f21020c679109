#pragma once
// The GUI kit's own texts in Spanish: the standard buttons (Sí/No, Cancelar), the file
// and print dialogs and the calendar, whatever the language of the machine. The
// program's own titles ("Information", "Alert", ...) are not translated.
#include <QCoreApplication>

namespace kit {

// Loads Qt's Spanish translations into app and makes Spanish (Mexico) the default
// locale of the widgets. Answers whether the translations were found.
bool installSpanish(QCoreApplication& app);

} // namespace kit

/*
 * Turns a numbered application message into its text and box title, and shows it. ERRORADMI looks
 * the pair up through ERRORADMITEXT and hands both strings to the prompter's stop box, so a new
 * message needs only a new case in the switch.
 */
#include "datastore/messages.h"

#include "platform/format/number.h"

namespace datastore {

AppMessage ERRORADMITEXT(int code) {
    const std::string atencion = "¡ ATENCION !";
    // Codes 6 and 9 fall to the default text, as does any other code not listed. Only 11 and 12
    // carry the title "Stop" instead of the shared warning heading.
    switch (code) {
    case 1:
        return {"La base de datos esta siendo usada en forma exclusiva por otro usuario. Por "
                "favor intente mas tarde",
                atencion};
    case 2:
        return {"El registro esta siendo ocupado por otro usuario. Por favor intente mas tarde",
                atencion};
    case 3:
        return {"Hay archivos ocupados por otros usuarios. Por favor intente mas tarde", atencion};
    case 4:
        return {"El archivo de entrada no esta disponible para lectura", atencion};
    case 5:
        return {"La estructura del archivo de entrada esta mal definida", atencion};
    case 7:
        return {"El Registro ya Existe", atencion};
    case 8:
        return {"Los datos estan incompletos", atencion};
    case 10:
        return {"Este registro esta referenciado por otro Archivo. La baja no procede", atencion};
    case 11:
        return {"Este registro no puede borrarse", "Stop"};
    case 12:
        return {"No existe la tabla de recargos", "Stop"};
    case 99:
        // The code follows as a whole-number constant's default text: ten characters.
        return {"Los Archivos estan dañados " + format::STR(format::Number(code)), atencion};
    default:
        return {"Indefinido", atencion};
    }
}

void ERRORADMI(kit::Prompter& ui, int code) {
    const AppMessage m = ERRORADMITEXT(code);
    ui.stop(m.text, m.title);
}

} // namespace datastore

/*
 * Positions TIndices by year, appends the year after the last one, and reads and writes the first
 * record of SalMin; each write puts its fields, commits and then unlocks.
 */
#include "reference/editorindices.h"

#include "datastore/messages.h"

namespace reference {

void positionOnYear(tables::WorkArea& indices, int year) {
    indices.setOrder("Anio");
    // A year with no record falls back to the first record in tag Anio.
    if (!indices.seek(format::STRZERO(year, 4))) indices.goTop();
}

bool AGREGAREGINPC(EditorEnv& env) {
    tables::WorkArea& indices = env.db.area("TIndices");
    indices.setOrder("Anio");
    indices.goBottom();
    // In tag Anio the bottom record carries the highest year; an empty table gives eof and latest
    // 0, so the new year is 1, while a latest year of 5 gives 6.
    const double latest = indices.eof() ? 0.0 : indices.getN("Anio").value();
    if (!appendWithRetry(indices, env.retry)) {
        datastore::ERRORADMI(env.ui, 2);
        return false;
    }
    indices.put("Anio", latest + 1);
    indices.commit();
    indices.unlock();
    return true;
}

SalMinBuffer loadSalMin(tables::WorkArea& salmin) {
    salmin.goTop();
    SalMinBuffer b;
    b.A = salmin.getN("A");
    b.B = salmin.getN("B");
    b.C = salmin.getN("C");
    b.Zona = static_cast<int>(salmin.getN("Zona").value());
    return b;
}

bool saveSalMin(EditorEnv& env, const SalMinBuffer& buffer) {
    tables::WorkArea& salmin = env.db.area("SalMin");
    salmin.goTop();
    // An empty table fails the same way as a lock that cannot be obtained.
    if (salmin.eof() || !lockWithRetry(salmin, env.retry)) {
        datastore::ERRORADMI(env.ui, 2);
        return false;
    }
    salmin.put("A", buffer.A);
    salmin.put("B", buffer.B);
    salmin.put("C", buffer.C);
    salmin.put("Zona", static_cast<double>(buffer.Zona));
    salmin.commit();
    salmin.unlock();
    return true;
}

} // namespace reference

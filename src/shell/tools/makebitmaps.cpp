// Draws the program's bitmaps (ribbon buttons and dialog buttons) as 32x32 BMP files
// into the folder given on the command line. One style for all: a rounded tile in
// the colour of the command's tab with a white pictogram, and a short label where a
// number tells the commands apart.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Every image is kSize pixels square. The glyph coordinates below are hand-placed in a 0 to 32
// space, so a different size would need the painter scaled to match.
constexpr int kSize = 32;

// One pictogram per value. Several files reuse one: Law serves three files told apart by their
// labels, and Cancel serves both Cancelar.BMP and Cancela.BMP. A value drawGlyph does not handle
// leaves the tile without a pictogram.
enum class Glyph {
    Land,
    Building,
    LandBuilding,
    LandBuildingTwo,
    Open,
    Gift,
    Clock,
    Hammer,
    Law,
    Money,
    Calculator,
    Scales,
    Stamp,
    Table,
    Adjust,
    Chart,
    Percent,
    Wage,
    Download,
    Edit,
    Gear,
    New,
    Preview,
    Reindex,
    Exit,
    Ok,
    Back,
    Next,
    Quit,
    Save,
    Declaration,
    Print,
    End,
    Home,
    IndexOn,
    IndexOff,
    Cancel,
    Delete,
    Add,
    Excel
};

// A null label draws the glyph at full size; a non-null label shrinks the glyph and writes the
// text beneath it.
struct Bitmap {
    const char* file;
    QColor tile;
    Glyph glyph;
    const char* label;
};

// One tile colour per ribbon tab. kDialogo is used for dialog buttons and the open buttons, and
// kPeligro for the exit, cancel, quit, end and delete buttons.
const QColor kEnajena(30, 96, 170);
const QColor kAdquiere(38, 128, 74);
const QColor kRecargos(204, 112, 24);
const QColor kOtros(112, 62, 160);
const QColor kTablas(20, 128, 140);
const QColor kFormatos(150, 96, 40);
const QColor kUtilerias(90, 100, 112);
const QColor kDialogo(60, 110, 170);
const QColor kPeligro(176, 40, 40);

// Files are written in this order under the names exactly as given, including case, such as the
// lower-case extension of IndexActivo.bmp. If two entries shared a file name, the later one would
// overwrite the earlier.
const std::vector<Bitmap> kBitmaps = {
    {"SoloTe.BMP", kEnajena, Glyph::Land, nullptr},
    {"SoloCon.BMP", kEnajena, Glyph::Building, nullptr},
    {"TerCoMi.BMP", kEnajena, Glyph::LandBuilding, nullptr},
    {"TerCoDi.BMP", kEnajena, Glyph::LandBuildingTwo, nullptr},
    {"Abrir.BMP", kDialogo, Glyph::Open, nullptr},
    {"Donac.BMP", kAdquiere, Glyph::Gift, nullptr},
    {"Prescripc.BMP", kAdquiere, Glyph::Clock, nullptr},
    {"ConsMej.BMP", kAdquiere, Glyph::Hammer, nullptr},
    {"Adq153.BMP", kAdquiere, Glyph::Law, "153"},
    {"Adq189.BMP", kAdquiere, Glyph::Law, "189"},
    {"Adq190.BMP", kAdquiere, Glyph::Law, "190"},
    {"PagoExt.BMP", kRecargos, Glyph::Money, nullptr},
    {"Aval.BMP", kRecargos, Glyph::Scales, nullptr},
    {"Calculadora2.BMP", kOtros, Glyph::Calculator, "154"},
    {"Aranceles.BMP", kOtros, Glyph::Stamp, nullptr},
    {"Derechos.BMP", kOtros, Glyph::Table, "$"},
    {"Art154.BMP", kTablas, Glyph::Table, "154"},
    {"TAju.BMP", kTablas, Glyph::Adjust, nullptr},
    {"TINPC.BMP", kTablas, Glyph::Chart, nullptr},
    {"PrevFor.BMP", kTablas, Glyph::Percent, nullptr},
    {"SalMin.BMP", kTablas, Glyph::Wage, nullptr},
    {"Actualiza.BMP", kTablas, Glyph::Download, nullptr},
    {"editar2.BMP", kFormatos, Glyph::Edit, nullptr},
    {"Config2.BMP", kFormatos, Glyph::Gear, nullptr},
    {"Nuevo2.BMP", kFormatos, Glyph::New, nullptr},
    {"Previ.BMP", kFormatos, Glyph::Preview, nullptr},
    {"Reindexar.BMP", kUtilerias, Glyph::Reindex, nullptr},
    {"exit.BMP", kPeligro, Glyph::Exit, nullptr},
    // Dialog buttons.
    {"ok.BMP", kAdquiere, Glyph::Ok, nullptr},
    {"ANTERIOR.BMP", kDialogo, Glyph::Back, nullptr},
    {"SIGUIENTE.BMP", kDialogo, Glyph::Next, nullptr},
    {"SALIR1.BMP", kPeligro, Glyph::Quit, nullptr},
    {"Grabar.BMP", kDialogo, Glyph::Save, nullptr},
    {"GENDEC.BMP", kDialogo, Glyph::Declaration, nullptr},
    {"Imprimir.BMP", kDialogo, Glyph::Print, nullptr},
    {"Calculadora.BMP", kOtros, Glyph::Calculator, nullptr},
    {"fin.BMP", kPeligro, Glyph::End, nullptr},
    {"Inicio.BMP", kDialogo, Glyph::Home, nullptr},
    {"IndexActivo.bmp", kAdquiere, Glyph::IndexOn, nullptr},
    {"IndexInactivo.BMP", kUtilerias, Glyph::IndexOff, nullptr},
    {"Editar.BMP", kDialogo, Glyph::Edit, nullptr},
    {"Nuevo.BMP", kDialogo, Glyph::New, nullptr},
    {"Cancelar.BMP", kPeligro, Glyph::Cancel, nullptr},
    {"Cancela.BMP", kPeligro, Glyph::Cancel, nullptr},
    {"Borrar.BMP", kPeligro, Glyph::Delete, nullptr},
    {"Agregar.BMP", kAdquiere, Glyph::Add, nullptr},
    {"AExcel.BMP", kAdquiere, Glyph::Excel, nullptr},
};

// White strokes with round caps and joins; the default width is 2.2 units.
QPen pen(qreal w = 2.2) {
    return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The roof spans the top 45% of r and the body starts 40% down, so the eaves overlap the top of
// the walls. For r = (6, 5, 20, 21) the apex is at (16, 5), the eaves at y 14.45, and the body is
// (9, 13.4, 14, 12.6).
void house(QPainter& p, QRectF r) {
    QPainterPath roof;
    roof.moveTo(r.left(), r.top() + r.height() * 0.45);
    roof.lineTo(r.center().x(), r.top());
    roof.lineTo(r.right(), r.top() + r.height() * 0.45);
    p.setPen(pen());
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    QRectF body(r.left() + r.width() * 0.15, r.top() + r.height() * 0.4, r.width() * 0.7,
                r.height() * 0.6);
    p.drawRect(body);
    p.setBrush(Qt::white);
    // The door is 4 wide, 55% of the body's height, and centred on the body: for the body above it
    // spans x 14 to 18.
    p.drawRect(QRectF(body.center().x() - 2, body.bottom() - body.height() * 0.55, 4,
                      body.height() * 0.55));
}

// Draws a 2.6-wide line from x 5 to 27, then hatches at x 7, 12, 17 and 22, each slanting 2 left
// while falling from 2.5 to 5 below the line.
void ground(QPainter& p, qreal y) {
    p.setPen(pen(2.6));
    p.drawLine(QPointF(5, y), QPointF(27, y));
    p.setPen(pen(1.2));
    for (qreal x = 7; x < 27; x += 5) p.drawLine(QPointF(x, y + 2.5), QPointF(x - 2, y + 5));
}

// The top right corner is cut 5 units each way to look like a folded page; the shape is outlined
// only.
void document(QPainter& p, QRectF r) {
    p.setPen(pen(1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath d;
    d.moveTo(r.left(), r.top());
    d.lineTo(r.right() - 5, r.top());
    d.lineTo(r.right(), r.top() + 5);
    d.lineTo(r.right(), r.bottom());
    d.lineTo(r.left(), r.bottom());
    d.closeSubpath();
    p.drawPath(d);
}

// Draws n rules starting 5 below the top of r, 4.5 apart, inset 3 on each side: for a top of 4 and
// n = 3 they fall at y 9, 13.5 and 18.
void lines(QPainter& p, QRectF r, int n) {
    p.setPen(pen(1.4));
    for (int i = 0; i < n; ++i) {
        const qreal y = r.top() + 5 + i * 4.5;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// u is the unit direction of the shaft and n its perpendicular. The head's tip lies 2 past `to`,
// and its base lies 6 back with a half-width of 6. For (6, 16) to (24, 16) the tip is at (26, 16)
// and the base corners at (18, 22) and (18, 10).
void arrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(pen(3));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::sqrt(d.x() * d.x() + d.y() * d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to + u * 2);
    head.lineTo(to - u * 6 + n * 6);
    head.lineTo(to - u * 6 - n * 6);
    head.closeSubpath();
    // The head is filled without an outline. The pen stays NoPen afterwards, so a caller that
    // strokes after arrow must set a pen again, as Download does.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);
}

// The size is set in pixels, so the text keeps the same size in the 32-pixel image whatever the
// screen. The call leaves the pen white and this font selected.
void text(QPainter& p, QRectF r, const QString& t, int px, bool bold = true) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, t);
}

// Coordinates are in the 32-unit space; when a label is present, draw has already shifted and
// scaled the painter. Most cases set their own pen and brush, because the previous drawing's state
// stays on the painter.
void drawGlyph(QPainter& p, Glyph g) {
    switch (g) {
    case Glyph::Land:
        ground(p, 22);
        p.setPen(pen(2));
        p.drawLine(QPointF(12, 22), QPointF(12, 6));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(22, 9.5), QPointF(12, 13)}));
        break;
    case Glyph::Building:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9, 5, 14, 20));
        // Building windows: two columns and three rows of 3-unit squares, 5 apart, starting at
        // (12, 8).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) p.fillRect(QRectF(12 + c * 5, 8 + r * 5, 3, 3), Qt::white);
        break;
    case Glyph::LandBuilding:
        house(p, QRectF(7, 4, 18, 17));
        ground(p, 23);
        break;
    case Glyph::LandBuildingTwo:
        // A smaller house with a small circle and two hands beside it tells this glyph apart from
        // LandBuilding.
        house(p, QRectF(4, 6, 14, 14));
        ground(p, 23);
        p.setPen(pen(1.6));
        p.drawEllipse(QPointF(24, 11), 5, 5);
        p.drawLine(QPointF(24, 11), QPointF(24, 8));
        p.drawLine(QPointF(24, 11), QPointF(26, 12));
        break;
    case Glyph::Open:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(5, 9), QPointF(12, 9), QPointF(14, 12), QPointF(27, 12),
                                 QPointF(27, 25), QPointF(5, 25)}));
        p.drawLine(QPointF(5, 16), QPointF(27, 16));
        break;
    case Glyph::Gift:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7, 13, 18, 13));
        p.drawRect(QRectF(5, 9, 22, 4));
        p.drawLine(QPointF(16, 9), QPointF(16, 26));
        p.drawEllipse(QRectF(10, 4, 6, 5));
        p.drawEllipse(QRectF(16, 4, 6, 5));
        break;
    case Glyph::Clock:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.drawLine(QPointF(16, 16), QPointF(16, 9));
        p.drawLine(QPointF(16, 16), QPointF(21, 19));
        break;
    case Glyph::Hammer:
        p.setPen(pen(3));
        p.drawLine(QPointF(9, 25), QPointF(19, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The painter is saved, moved to (20, 11) and rotated by -50 degrees, so the hammer head
        // is drawn as an axis-aligned rectangle around that point. restore returns to the plain
        // frame before the ground is drawn.
        p.save();
        p.translate(20, 11);
        p.rotate(-50);
        p.drawRoundedRect(QRectF(-7, -3, 14, 6), 1.5, 1.5);
        p.restore();
        ground(p, 27);
        break;
    case Glyph::Law:
        document(p, QRectF(7, 4, 18, 24));
        text(p, QRectF(6, 8, 20, 10), QStringLiteral("§"), 11);
        break;
    case Glyph::Money:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 9, 24, 14), 2, 2);
        text(p, QRectF(4, 9, 24, 14), QStringLiteral("$"), 12);
        p.drawEllipse(QPointF(25, 25), 5, 5);
        p.drawLine(QPointF(25, 25), QPointF(25, 22));
        break;
    case Glyph::Calculator:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 4, 16, 24), 2, 2);
        p.fillRect(QRectF(11, 7, 10, 5), Qt::white);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.fillRect(QRectF(11 + c * 4, 14 + r * 4, 2.5, 2.5), Qt::white);
        break;
    case Glyph::Scales:
        p.setPen(pen(2));
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        p.drawLine(QPointF(7, 9), QPointF(25, 9));
        p.drawLine(QPointF(11, 26), QPointF(21, 26));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree; starting at 180 and spanning 180
        // counter-clockwise draws the lower half, which forms the two pans.
        p.drawArc(QRectF(4, 12, 8, 6), 180 * 16, 180 * 16);
        p.drawArc(QRectF(20, 12, 8, 6), 180 * 16, 180 * 16);
        p.drawLine(QPointF(7, 9), QPointF(4, 15));
        p.drawLine(QPointF(7, 9), QPointF(12, 15));
        p.drawLine(QPointF(25, 9), QPointF(20, 15));
        p.drawLine(QPointF(25, 9), QPointF(28, 15));
        break;
    case Glyph::Stamp:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 9), 4, 4);
        p.drawLine(QPointF(16, 13), QPointF(16, 18));
        p.drawRoundedRect(QRectF(7, 18, 18, 5), 1.5, 1.5);
        p.drawLine(QPointF(6, 27), QPointF(26, 27));
        break;
    case Glyph::Table:
        p.setPen(pen(1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 5, 22, 16));
        p.drawLine(QPointF(5, 10), QPointF(27, 10));
        p.drawLine(QPointF(5, 15.5), QPointF(27, 15.5));
        p.drawLine(QPointF(13, 5), QPointF(13, 21));
        break;
    case Glyph::Adjust:
        p.setPen(pen(2));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 9 + i * 7;
            p.drawLine(QPointF(6, y), QPointF(26, y));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(10 + i * 6, y), 2.5, 2.5);
        }
        break;
    case Glyph::Chart:
        p.setPen(pen(1.6));
        p.drawLine(QPointF(6, 5), QPointF(6, 26));
        p.drawLine(QPointF(6, 26), QPointF(27, 26));
        p.setPen(pen(2.4));
        p.drawPolyline(
            QPolygonF({QPointF(8, 22), QPointF(13, 17), QPointF(18, 19), QPointF(25, 8)}));
        break;
    case Glyph::Percent:
        text(p, QRectF(0, 2, 32, 28), QStringLiteral("%"), 22);
        break;
    case Glyph::Wage:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 10), 4, 4);
        // A span from 0 to 180 draws the upper half of the circle, which forms the shoulders under
        // the head.
        p.drawArc(QRectF(5, 15, 14, 14), 0, 180 * 16);
        text(p, QRectF(17, 12, 14, 16), QStringLiteral("$"), 14);
        break;
    case Glyph::Download:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 6, 22, 12), 0, 180 * 16);
        arrow(p, QPointF(16, 10), QPointF(16, 24));
        p.setPen(pen(2));
        p.drawLine(QPointF(7, 27), QPointF(25, 27));
        break;
    case Glyph::Edit:
        document(p, QRectF(6, 4, 16, 22));
        p.save();
        p.translate(21, 18);
        p.rotate(45);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-2, -10, 4, 14));
        p.drawPolygon(QPolygonF({QPointF(-2, 5), QPointF(2, 5), QPointF(0, 9)}));
        p.restore();
        break;
    case Glyph::Gear:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Eight teeth, each 4 by 6, placed 6 to 12 units above the centre and rotated in 45-degree
        // steps. The 4.5-wide ring of radius 6.5 is drawn over their inner ends.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(i * 45);
            p.drawRect(QRectF(-2, -12, 4, 6));
            p.restore();
        }
        p.setPen(pen(4.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 6.5, 6.5);
        break;
    case Glyph::New:
        document(p, QRectF(7, 4, 16, 22));
        p.setPen(pen(2.6));
        p.drawLine(QPointF(22, 18), QPointF(22, 28));
        p.drawLine(QPointF(17, 23), QPointF(27, 23));
        break;
    case Glyph::Preview:
        document(p, QRectF(6, 4, 16, 22));
        lines(p, QRectF(6, 4, 16, 22), 3);
        p.setPen(pen(2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(20, 19), 5, 5);
        p.drawLine(QPointF(24, 23), QPointF(28, 27));
        break;
    case Glyph::Reindex:
        p.setPen(pen(2.4));
        p.setBrush(Qt::NoBrush);
        // Two 150-degree arcs starting at 30 and 210 degrees leave two 30-degree gaps, where the
        // filled arrowheads go.
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(25, 5), QPointF(26, 13), QPointF(19, 10)}));
        p.drawPolygon(QPolygonF({QPointF(7, 27), QPointF(6, 19), QPointF(13, 22)}));
        break;
    // Exit, Cancel and Quit share the same diagonal cross.
    case Glyph::Exit:
    case Glyph::Cancel:
    case Glyph::Quit:
        p.setPen(pen(3.4));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    case Glyph::Ok:
        p.setPen(pen(3.6));
        p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)}));
        break;
    case Glyph::Back:
        arrow(p, QPointF(26, 16), QPointF(8, 16));
        break;
    case Glyph::Next:
        arrow(p, QPointF(6, 16), QPointF(24, 16));
        break;
    case Glyph::Save:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
        p.fillRect(QRectF(10, 6, 12, 7), Qt::white);
        p.drawRect(QRectF(10, 17, 12, 9));
        break;
    case Glyph::Declaration:
        document(p, QRectF(7, 4, 18, 24));
        text(p, QRectF(7, 6, 18, 20), QStringLiteral("|"), 16);
        lines(p, QRectF(7, 12, 18, 16), 2);
        break;
    case Glyph::Print:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(10, 5, 12, 7));
        p.drawRoundedRect(QRectF(5, 12, 22, 10), 2, 2);
        p.drawRect(QRectF(10, 19, 12, 8));
        break;
    case Glyph::End:
        p.setPen(pen(2.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9, 5, 14, 22));
        arrow(p, QPointF(14, 16), QPointF(28, 16));
        break;
    case Glyph::Home:
        house(p, QRectF(6, 5, 20, 21));
        break;
    case Glyph::IndexOn:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(8, 11), QPointF(24, 11), QPointF(16, 22)}));
        break;
    case Glyph::IndexOff:
        p.setPen(pen(1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(8, 11), QPointF(24, 11), QPointF(16, 22)}));
        break;
    case Glyph::Delete:
        p.setPen(pen(2));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(7, 9), QPointF(25, 9));
        p.drawLine(QPointF(13, 9), QPointF(14, 5));
        p.drawLine(QPointF(14, 5), QPointF(18, 5));
        p.drawLine(QPointF(18, 5), QPointF(19, 9));
        p.drawPolygon(QPolygonF({QPointF(9, 9), QPointF(23, 9), QPointF(21, 27), QPointF(11, 27)}));
        break;
    case Glyph::Add:
        p.setPen(pen(4));
        p.drawLine(QPointF(16, 7), QPointF(16, 25));
        p.drawLine(QPointF(7, 16), QPointF(25, 16));
        break;
    case Glyph::Excel:
        p.setPen(pen(1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 5, 22, 22));
        text(p, QRectF(5, 5, 22, 22), QStringLiteral("X"), 16);
        break;
    }
}

// The background is filled first because RGB32 has no alpha: the pixels outside the rounded
// corners keep this light colour.
QImage draw(const Bitmap& b) {
    QImage img(kSize, kSize, QImage::Format_RGB32);
    img.fill(QColor(242, 248, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kSize);
    // The tile shades from a lighter tint at the top to a slightly darker one at the bottom, with
    // a still darker 1-pixel border.
    g.setColorAt(0, b.tile.lighter(135));
    g.setColorAt(1, b.tile.darker(110));
    p.setPen(QPen(b.tile.darker(140), 1));
    p.setBrush(g);
    // Offsetting by 0.5 with a size of kSize - 1 puts the 1-pixel border on pixel centres, so it
    // stays crisp with antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 6, 6);
    p.save();
    if (b.label) {
        // The pictogram moves up and shrinks to leave a line for the label.
        p.translate(kSize * 0.15, 0);
        p.scale(0.7, 0.7);
    }
    drawGlyph(p, b.glyph);
    p.restore();
    // The label is drawn after restore, at full scale, 10 pixels high.
    if (b.label) text(p, QRectF(0, 21, kSize, 11), QString::fromUtf8(b.label), 10);
    // The painter is ended before the image is returned.
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the target folder. A usage error returns 2; write failures return 1,
    // but only after every file has been tried.
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
        return 2;
    }
    // A QGuiApplication must exist before fonts are used to draw text.
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders; a folder that cannot be made shows up as one
    // save failure per file.
    QDir().mkpath(dir);
    int failures = 0;
    for (const Bitmap& b : kBitmaps) {
        const QString path = dir + QLatin1Char('/') + QString::fromUtf8(b.file);
        // The format is given as "BMP" explicitly, so the output does not depend on the file
        // name's extension.
        if (!draw(b).save(path, "BMP")) {
            std::fprintf(stderr, "No pudo escribirse %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

/*
 * Turns a code into a row of modules, groups the dark ones into runs and paints each run as one
 * rectangle. Desenhar drives that chain, and normalizarEAN settles for all of them whether a code
 * counts as EAN-13 or falls through to Code 128. Nothing is kept between calls, so each function
 * can be used alone.
 */
#include "fiscal/print/DesenhoCodigoBarras.h"

#include "common/base/Validadores.h"
#include "fiscal/print/relatorio/RLCodigo128.h"

#include <QFont>
#include <QPainter>

namespace {

const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                            "0111001", "0000101", "0010001", "0001001", "0010111"};
// Parity of the left six digits by the first digit: L or G.
const char* const kParidade[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLG", "LGLGLG", "LGLGGL", "LGGLGL"};

// Accepts ASCII digits only, because digitValue() of each one later serves as a table index; empty
// text fails.
bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}

void acrescentar(std::vector<bool>& m, const char* padrao, bool inverter = false)
{
    for (const char* p = padrao; *p; ++p) m.push_back((*p == '1') != inverter);
}

// Returns 13 digits or nothing: 123456789012 becomes 1234567890128, while 1234567890123 has the
// wrong check digit and comes back empty.
QString normalizarEAN(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (!soDigitos(c)) return {};
    if (c.size() == 12) return c + QString::number(DesenhoCodigoBarras::DigitoEAN13(c));
    if (c.size() == 13 && DesenhoCodigoBarras::DigitoEAN13(c.left(12)) == c.at(12).digitValue()) return c;
    return {};
}

} // namespace

int DesenhoCodigoBarras::DigitoEAN13(const QString& doze)
{
    return Validadores::DigitoGTIN(doze.left(12));
}

bool DesenhoCodigoBarras::EhEAN13(const QString& codigo)
{
    return !normalizarEAN(codigo).isEmpty();
}

std::vector<bool> DesenhoCodigoBarras::ModulosEAN13(const QString& codigo)
{
    const QString c = normalizarEAN(codigo);
    std::vector<bool> m;
    if (c.isEmpty()) return m;
    const char* paridade = kParidade[c.at(0).digitValue()];
    acrescentar(m, "101");
    // The first digit has no bars of its own; it shows only in the parity of the next six. A
    // leading 1 selects LLGLGG, so the third, fifth and sixth of them use kG.
    for (int i = 1; i <= 6; ++i) {
        const int d = c.at(i).digitValue();
        acrescentar(m, paridade[i - 1] == 'L' ? kL[d] : kG[d]);
    }
    acrescentar(m, "01010");
    for (int i = 7; i <= 12; ++i) acrescentar(m, kL[c.at(i).digitValue()], true); // R = L inverted
    acrescentar(m, "101");
    return m;
}

std::vector<bool> DesenhoCodigoBarras::Modulos(const QString& codigo)
{
    if (EhEAN13(codigo)) return ModulosEAN13(codigo);
    const std::vector<int> larguras = RLCodigo128::Larguras(RLCodigo128::Simbolos(codigo.trimmed()));
    std::vector<bool> m;
    // Widths alternate between bar and space, starting with a bar: 2, 1, 1 expands to 1, 1, 0, 1.
    bool barra = true;
    for (int w : larguras) {
        for (int i = 0; i < w; ++i) m.push_back(barra);
        barra = !barra;
    }
    return m;
}

std::vector<std::pair<int, int>> DesenhoCodigoBarras::Barras(const std::vector<bool>& m)
{
    std::vector<std::pair<int, int>> r;
    for (size_t i = 0; i < m.size();) {
        if (!m[i]) {
            ++i;
            continue;
        }
        // Neighbouring dark modules become one rectangle, which avoids hairline seams inside a
        // bar: 1, 1, 0, 1 gives (0,2) and (3,1).
        size_t j = i;
        while (j < m.size() && m[j]) ++j;
        r.emplace_back(int(i), int(j - i));
        i = j;
    }
    return r;
}

void DesenhoCodigoBarras::Desenhar(QPainter& p, const QRectF& area, const QString& codigo, bool comTexto)
{
    const std::vector<bool> m = Modulos(codigo);
    // This exit also protects the division by the module count below.
    if (m.empty() || area.width() <= 0 || area.height() <= 0) return;
    const double margem = area.width() * 0.1;
    const double modulo = (area.width() - 2 * margem) / double(m.size());
    const double alturaTexto = comTexto ? area.height() * 0.25 : 0;
    const double alturaBarras = area.height() - alturaTexto;
    p.save();
    // An outline would make every bar wider than its modules.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const auto& [i, n] : Barras(m))
        p.drawRect(QRectF(area.left() + margem + double(i) * modulo, area.top(), double(n) * modulo, alturaBarras));
    if (comTexto) {
        QFont f = p.font();
        // A very low area would truncate to 0, which is no valid pixel size.
        f.setPixelSize(qMax(1, int(alturaTexto * 0.9)));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), area.top() + alturaBarras, area.width(), alturaTexto), Qt::AlignCenter,
                   EhEAN13(codigo) ? normalizarEAN(codigo) : codigo.trimmed());
    }
    p.restore();
}

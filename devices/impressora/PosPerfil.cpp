#include "devices/impressora/PosPerfil.h"

#include <QHash>

namespace {

QByteArray b(std::initializer_list<int> v)
{
    QByteArray r;
    for (int x : v) r += char(x);
    return r;
}

TPosPerfil escPos(TPosPrinterModelo m)
{
    TPosPerfil p;
    p.Modelo = m;
    p.CorteTotal = b({0x1D, 0x56, 0x00});          // GS V 0
    p.CorteParcial = b({0x1D, 0x56, 0x01});        // GS V 1
    p.Gaveta1 = b({0x1B, 0x70, 0x00, 0x19, 0xFA}); // ESC p 0, 50 ms on, 500 ms off
    p.Gaveta2 = b({0x1B, 0x70, 0x01, 0x19, 0xFA});
    p.ItalicoLiga = b({0x1B, 0x34});       // ESC 4
    p.ItalicoDesliga = b({0x1B, 0x35});    // ESC 5
    p.Beep = b({0x1B, 0x42, 0x01, 0x03});  // ESC B n t
    p.EntraModoPagina = b({0x1B, 0x4C});   // ESC L
    p.SaiModoPagina = b({0x0C});           // FF
    p.ImprimeModoPagina = b({0x1B, 0x0C}); // ESC FF
    return p;
}

QHash<int, TPosPerfil> montar()
{
    QHash<int, TPosPerfil> t;
    TPosPerfil texto;
    texto.Modelo = ppTexto;
    texto.Texto = true;
    t.insert(ppTexto, texto);
    for (TPosPrinterModelo m : {ppEscPosEpson, ppEscBematech, ppEscDaruma, ppEscVox, ppEscDiebold, ppEscEpsonP2,
                                ppEscPosStar, ppEscZJiang, ppEscGPrinter})
        t.insert(m, escPos(m));
    // Epson's ESC/POS reference has no italic font: the tag vanishes there.
    for (TPosPrinterModelo m : {ppEscPosEpson, ppEscEpsonP2}) t[m].TagsNaoSuportadas << QStringLiteral("i");
    return t;
}

} // namespace

const TPosPerfil& PerfilPosPrinter(TPosPrinterModelo modelo)
{
    static const QHash<int, TPosPerfil> tabela = montar();
    auto it = tabela.constFind(int(modelo));
    if (it == tabela.constEnd()) it = tabela.constFind(int(ppTexto));
    return *it;
}

/*
 * Builds the access key of a CT-e and derives the QR address and the file name from it. GerarChave
 * stores the key in Id, and Chave reads it back, so it must run before NomeArquivo, which
 * otherwise yields just "-cte.xml".
 */
#include "fiscal/cte/model/CTeClasses.h"

#include "common/base/FiscException.h"
#include "fiscal/engine/ChaveAcesso.h"

QString TCTe::Chave() const
{
    return Id.startsWith(QLatin1String("CTe")) ? Id.mid(3) : Id;
}

namespace CTeUtil {

void GerarChave(TCTe& c)
{
    if (c.ide.nCT <= 0) throw EFiscDFeException(QStringLiteral("Número do CT-e não informado"));
    if (c.ide.cCT == 0) c.ide.cCT = FiscDFeUtil::GerarCodigoDFe(c.ide.nCT);
    const QString chave = FiscDFeUtil::GerarChaveAcesso(c.ide.cUF, c.ide.dhEmi, c.Emit.CNPJ, c.ide.serie, c.ide.nCT,
                                                        c.ide.tpEmis, c.ide.cCT, c.ide.mod);
    // Checked before cDV and Id are written, so a refused key leaves both unchanged; a newly drawn
    // cCT stays and is reused next time.
    if (chave.size() != 44) throw EFiscDFeException(QStringLiteral("Chave do CT-e inválida: ") + chave);
    c.ide.cDV = chave.right(1).toInt();
    c.Id = QStringLiteral("CTe") + chave;
}

QString MontarQRCode(const QString& AUrlBase, const QString& AChave, TFiscTipoAmbiente AAmbiente)
{
    const QString base = AUrlBase.trimmed();
    if (base.isEmpty()) return {};
    return base + (base.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
           QStringLiteral("chCTe=") + AChave + QStringLiteral("&tpAmb=") +
           (AAmbiente == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2"));
}

QString NomeArquivo(const TCTe& c)
{
    return c.Chave() + QStringLiteral("-cte.xml");
}

} // namespace CTeUtil

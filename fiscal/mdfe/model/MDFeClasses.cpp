/*
 * Makes the access key of a manifest and the texts derived from it. GerarChave stores the key in
 * Id, and Chave, and through it NomeArquivo, reads it back from there, so both depend on
 * GerarChave or a loaded Id.
 */
#include "fiscal/mdfe/model/MDFeClasses.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "fiscal/engine/ChaveAcesso.h"

QString TMDFe::Chave() const
{
    return MDFeUtil::SomenteChave(Id);
}

namespace MDFeUtil {

void GerarChave(TMDFe& m)
{
    if (m.ide.nMDF <= 0) throw EFiscDFeException(QStringLiteral("Número do MDF-e não informado"));
    // Must come before the key, which includes this code. A code already present is kept, so
    // making the key again from unchanged fields does not draw a new one.
    if (m.ide.cMDF == 0) m.ide.cMDF = FiscDFeUtil::GerarCodigoDFe(m.ide.nMDF);
    const QString chave = FiscDFeUtil::GerarChaveAcesso(m.ide.cUF, m.ide.dhEmi, m.Emit.CNPJCPF, m.ide.serie,
                                                        m.ide.nMDF, m.ide.tpEmis, m.ide.cMDF, m.ide.mod);
    if (chave.size() != 44) throw EFiscDFeException(QStringLiteral("Chave do MDF-e inválida: ") + chave);
    m.ide.cDV = chave.right(1).toInt();
    m.Id = QStringLiteral("MDFe") + chave;
}

QString MontarQRCode(const QString& AUrlBase, const QString& AChave, TFiscTipoAmbiente AAmbiente)
{
    const QString base = AUrlBase.trimmed();
    if (base.isEmpty()) return {};
    // A base address that already has a query is continued with "&".
    return base + (base.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
           QStringLiteral("chMDFe=") + AChave + QStringLiteral("&tpAmb=") +
           (AAmbiente == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2"));
}

QString NomeArquivo(const TMDFe& m)
{
    return m.Chave() + QStringLiteral("-mdfe.xml");
}

QString SomenteChave(const QString& t)
{
    QString s = t.trimmed();
    // The prefix has to go before the filter below, which would keep its letters.
    for (const QLatin1String p : {QLatin1String("MDFe"), QLatin1String("NFe"), QLatin1String("CTe")})
        if (s.startsWith(p, Qt::CaseInsensitive)) {
            s = s.mid(p.size());
            break;
        }
    // Keys of documents of alphanumeric CNPJs carry letters: digits and letters are kept.
    return FiscTexto::SomenteLetrasEDigitos(s).toUpper();
}

} // namespace MDFeUtil

// Whether an order's billing is still due or complete, its services pending of NFS-e and the
// approximate taxes of a service.
#include "backoffice/os/faturamento/FaturamentoInterno.h"
#include "backoffice/os/faturamento/OSFaturamento.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

using namespace osfaturamento;

namespace {

// A service item is billed while an NFS-e pending ("1") or authorised ("2") holds it.
const QString kServicoFaturado = QStringLiteral(
    "EXISTS (SELECT 1 FROM NFSE_DETALHE N JOIN NFSE_MASTER F ON F.CODIGO = N.FK_NFSE "
    "WHERE N.FK_OS_DETALHE = D.CODIGO AND TRIM(F.SITUACAO) IN ('1', '2'))");

// Held services count too, so this tells "has no services" apart from "has none left", which a
// pending count of 0 leaves open.
bool temServico(TDados& dados, int aOS)
{
    return dados
        .Valor(QStringLiteral("SELECT FIRST 1 1 FROM OS_DETALHE D WHERE D.FK_OS_MASTER = ? AND UPPER(TRIM(D.TIPO)) = 'S' "
                              "AND D.QTD > 0"),
               {aOS})
        .isValid();
}

} // namespace

// Counts items, not invoices: of three services, one on an authorised NFS-e, one on an NFS-e in
// situation 4 and one on none, the result is 2.
int TOSFaturamento::ServicosPendentesNFSe(TDados& dados, int aOS)
{
    return inteiro(dados.Valor(QStringLiteral("SELECT COUNT(*) FROM OS_DETALHE D WHERE D.FK_OS_MASTER = ? AND "
                                              "UPPER(TRIM(D.TIPO)) = 'S' AND D.QTD > 0 AND NOT ") +
                                   kServicoFaturado,
                               {aOS}));
}

bool TOSFaturamento::TributoAproximadoServico(TDados& dados, const QString& aNbs, const QString& aLC116, Currency& oFed,
                                              Currency& oEst, Currency& oMun)
{
    oFed = oEst = oMun = Currency();
    const QString nbs = letrasEDigitos(aNbs);
    QString lc = letrasEDigitos(aLC116);
    // An odd length means the leading zero was not typed: "7.02" becomes "702", then "0702". The
    // cut to four then drops any further subdivision, so "14.01.01" is looked up as "1401".
    if (lc.size() % 2 == 1) lc.prepend(QLatin1Char('0'));
    lc = lc.left(4);
    if (nbs.isEmpty() && lc.isEmpty()) return false;
    try {
        // A missing code is sent as "-" so that it does not match a row whose CODIGO is blank.
        // With both codes found, the order by TIPO makes the NBS row win over the LC 116 one.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT FIRST 1 NACIONALFEDERAL, ESTADUAL, MUNICIPAL FROM IBPT WHERE "
                           "(TRIM(TIPO) = '1' AND TRIM(CODIGO) = ?) OR (TRIM(TIPO) = '2' AND TRIM(CODIGO) = ?) ORDER BY TIPO"),
            {nbs.isEmpty() ? QStringLiteral("-") : nbs, lc.isEmpty() ? QStringLiteral("-") : lc});
        if (!q.next()) return false;
        oFed = numeroDe(q.value(0));
        oEst = numeroDe(q.value(1));
        oMun = numeroDe(q.value(2));
        // A row whose three rates are 0 or unreadable counts as not found.
        return oFed > Currency() || oEst > Currency() || oMun > Currency();
    } catch (const std::exception& e) {
        // The caller goes on without approximate taxes, so no half-filled rate may be left behind.
        oFed = oEst = oMun = Currency();
        TLog::Aviso(kModulo, QStringLiteral("tributos aproximados do servico"), mensagemDe(e));
        return false;
    }
}

// Not the exact opposite of FaturamentoCompleto: goods on an NF-e in situation 4, for example, are
// neither pending here nor complete there.
bool TOSFaturamento::FaturamentoPendente(TDados& dados, int aOS)
{
    bool nfe = true, nfse = true;
    FlagsFaturamentoTipo(dados, aOS, nfe, nfse);
    if (nfe && OSTemItensNFe(dados, aOS)) {
        int codigo = 0, numero = 0;
        const QString s = SituacaoNFeDaOS(dados, aOS, codigo, numero);
        if (QStringList{QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"),
                        QStringLiteral("5"), QStringLiteral("6")}
                .contains(s))
            return true;
    }
    return nfse && ServicosPendentesNFSe(dados, aOS) > 0;
}

bool TOSFaturamento::FaturamentoCompleto(TDados& dados, int aOS)
{
    bool nfe = true, nfse = true;
    FlagsFaturamentoTipo(dados, aOS, nfe, nfse);
    bool bens = !nfe;
    if (!bens) {
        int codigo = 0, numero = 0;
        const QString s = SituacaoNFeDaOS(dados, aOS, codigo, numero);
        // Without a linked NF-e, goods are settled only if there are none to bill. With one, its
        // situation alone decides, even if the items were removed later.
        bens = (codigo == 0 && !OSTemItensNFe(dados, aOS)) || s == QLatin1String("2") || s == QLatin1String("7");
    }
    const bool servicos = !nfse || !temServico(dados, aOS) || ServicosPendentesNFSe(dados, aOS) == 0;
    return bens && servicos;
}

/*
 * Finds documents of a period and sends one of them to print again. The two searches check the
 * typed dates through one shared step and fill lists kept in the object; the reprints take only a
 * code and read the record again, so the database decides and not the list. The working company is
 * a condition of both searches and of the first read of each reprint. Receipts go out through a
 * replaceable function member, order tickets through TDocumentosVenda. A refused order is told in
 * a dialog, a refused receipt is raised as EFiscException.
 */
#include "pos/mesas/Reimpressao.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "pos/checkout/DocumentosVenda.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QSqlQuery>
#include <memory>

namespace mesas {

namespace {
const QString kModulo = QStringLiteral("Reimpressao");

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

TReimpressao::TReimpressao(TDados& dados) : m_dados(dados)
{
    // The default printing reuses the global dmNFe only when it works on this same TDados;
    // otherwise it builds one for the call, and proprio keeps it alive until printing ends. The
    // lambda holds this, so it must not be called after the object is gone.
    ImprimirNFe = [this](const QString& xml, const QString& situacao, const QString& tipo, Currency f, Currency m,
                         Currency e) {
        std::unique_ptr<TdmNFe> proprio;
        TdmNFe* dm = dmNFe && &dmNFe->Dados() == &m_dados ? dmNFe : nullptr;
        if (!dm) {
            proprio = std::make_unique<TdmNFe>(nullptr, &m_dados);
            dm = proprio.get();
        }
        dm->ImprimirNFe(xml, situacao, tipo, f, m, e);
    };
}

int TReimpressao::empresa() const
{
    // Falls back to the company record's CODIGO when idEmpresa is zero or negative.
    return m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
}

std::optional<QDate> TReimpressao::LerData(const QString& t)
{
    // The calendar is checked as well as the shape: 29/02/2024 is read, 29/02/2023 gives nullopt.
    // Outer spaces are ignored.
    const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<std::pair<QDate, QDate>> TReimpressao::periodo(const QString& inicio, const QString& fim)
{
    // Stops at the first bad date, so one message appears even when both are wrong. Passing the
    // loop proves both texts readable, which the dereferences below rely on.
    for (const QString& t : {inicio, fim})
        if (!LerData(t)) {
            TDialogo::Mensagem(QString::fromUtf8("Data inválida: ") + t.trimmed() +
                               QString::fromUtf8(". Informe a data no formato dd/mm/aaaa."));
            return std::nullopt;
        }
    return std::make_pair(*LerData(inicio), *LerData(fim));
}

bool TReimpressao::BuscarNFCe(const QString& inicio, const QString& fim)
{
    // Cleared before the dates are checked, so a refused period can't leave the previous rows
    // behind. A start later than the end passes the check, matches nothing in BETWEEN and returns
    // true with an empty list.
    m_nfces.clear();
    const auto p = periodo(inicio, fim);
    if (!p) return false;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT N.CODIGO, N.NUMERO, N.DATA_EMISSAO, P.RAZAO, N.TOTAL FROM NFCE_MASTER N "
                       "LEFT JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE WHERE N.DATA_EMISSAO BETWEEN ? AND ? "
                       "AND N.SITUACAO IN ('T', 'O') AND N.FKEMPRESA = ? ORDER BY N.NUMERO DESC"),
        {p->first, p->second, empresa()});
    while (q.next())
        m_nfces.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), texto(q.value(3)).trimmed(),
                           Currency::fromVariant(q.value(4))});
    return true;
}

bool TReimpressao::BuscarVendas(const QString& inicio, const QString& fim)
{
    m_vendas.clear();
    const auto p = periodo(inicio, fim);
    if (!p) return false;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT V.CODIGO, V.DATA_EMISSAO, P.RAZAO, V.SITUACAO, V.TOTAL FROM VENDAS_MASTER V "
                       "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.DATA_EMISSAO BETWEEN ? AND ? "
                       "AND V.SITUACAO <> 'C' AND V.FKEMPRESA = ? ORDER BY V.CODIGO DESC"),
        {p->first, p->second, empresa()});
    while (q.next())
        m_vendas.push_back({q.value(0).toInt(), q.value(1).toDate(), texto(q.value(2)).trimmed(),
                            texto(q.value(3)).trimmed(), Currency::fromVariant(q.value(4))});
    return true;
}

void TReimpressao::ReimprimirNFCe(int codigo)
{
    if (codigo == 0) throw EFiscException(QStringLiteral("Selecione a NFC-e que deseja reimprimir."));
    // The number from the list serves the first log line only; it stays 0 for a code not listed
    // and is replaced by the stored number after the read.
    int numero = 0;
    for (const TNFCeReimpressao& n : m_nfces)
        if (n.codigo == codigo) numero = n.numero;
    TLog::Passo(kModulo, QStringLiteral("reimprimir NFCe"), QStringLiteral("codigo=%1 numero=%2").arg(codigo).arg(numero));
    // Only a receipt of the working company is printed, whatever the list held.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT NUMERO, SERIE, SITUACAO, XML, TRIB_FED, TRIB_MUN, TRIB_EST FROM NFCE_MASTER "
                       "WHERE CODIGO = ? AND FKEMPRESA = ?"),
        {codigo, empresa()});
    if (!q.next()) throw EFiscException(QString::fromUtf8("NFC-e não encontrado!"));
    numero = q.value(0).toInt();
    const QString serie = texto(q.value(1)).trimmed();
    const QString situacao = texto(q.value(2)).trimmed();
    const QString xml = texto(q.value(3));
    const Currency fed = Currency::fromVariant(q.value(4)), mun = Currency::fromVariant(q.value(5)),
                   est = Currency::fromVariant(q.value(6));
    q.finish();
    try {
        ImprimirNFe(xml, situacao, QStringLiteral("NFCe"), fed, mun, est);
    } catch (const std::exception& e) {
        const QString causa = QString::fromUtf8(e.what());
        // The cause goes in last, so a percent sign in its text can't be taken for a place marker
        // by a later arg.
        TLog::Erro(kModulo, QStringLiteral("falha ao reimprimir NFCe"),
                   QStringLiteral("codigo=%1 numero=%2 serie=%3 situacao=%4 xml=%5 bytes | %6")
                       .arg(codigo)
                       .arg(numero)
                       .arg(serie, situacao)
                       .arg(xml.size())
                       .arg(causa));
        throw EFiscException(causa);
    }
    TLog::Info(kModulo, QStringLiteral("NFCe reimpressa"),
               QStringLiteral("codigo=%1 numero=%2 serie=%3").arg(codigo).arg(numero).arg(serie));
}

bool TReimpressao::ReimprimirPedido(int venda)
{
    const QString v = QString::number(venda);
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT SITUACAO, TELA FROM VENDAS_MASTER WHERE CODIGO = ? AND FKEMPRESA = ?"), {venda, empresa()});
    if (!q.next()) {
        TDialogo::Mensagem(QStringLiteral("Venda ") + v + QString::fromUtf8(" não encontrada nesta empresa."));
        return false;
    }
    // Read again at the reprint: a sale cancelled since the list was shown is refused.
    if (texto(q.value(0)).trimmed() == QLatin1String("C")) {
        TDialogo::Mensagem(QStringLiteral("A venda ") + v + QString::fromUtf8(" está CANCELADA. Reimpressão não permitida."));
        return false;
    }
    // Compared without case or outer spaces, so "Delivery " counts as a delivery too.
    const bool entrega = texto(q.value(1)).trimmed().compare(QLatin1String("DELIVERY"), Qt::CaseInsensitive) == 0;
    q.finish();
    // One row is enough to show that the sale has items; an invalid value is taken as none.
    if (!m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda}).isValid()) {
        TDialogo::Mensagem(QStringLiteral("A venda ") + v + QString::fromUtf8(" não possui itens."));
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("reimprimir pedido"), QStringLiteral("venda=%1").arg(venda));
    TDocumentosVenda(m_dados, venda).ImprimirDAV(entrega, true);
    return true;
}

} // namespace mesas

/*
 * Reads and writes OS_RECORRENCIA rows as plain structs and turns each outcome into a text a
 * screen can show. A new contract goes from Novo, which takes its key, to Salvar with novo true,
 * which checks it against its model order and inserts it; a listed one comes back to Salvar with
 * novo false. Salvar and Excluir catch errors only around their own transactions, so an exception
 * from a lookup reaches the caller. Nothing is remembered between calls except the reference to
 * the data access.
 */
#include "backoffice/os/cadastros/ContratosOS.h"
#include "backoffice/os/OSController.h"
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

// An invalid date becomes a null QVariant that still carries the QDate type, so a contract without
// an end is stored with DATA_FIM as NULL.
QVariant dataOuNula(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The pointer cast gives null for an exception outside the EFiscException family; its what() bytes
// are then read as UTF-8.
QString mensagem(const std::exception& e)
{
    const auto* f = dynamic_cast<const EFiscException*>(&e);
    return f ? f->Message() : QString::fromUtf8(e.what());
}

} // namespace

// Only the reference is kept, so dados must outlive this object.
TContratosOS::TContratosOS(TDados& dados) : m_dados(dados) {}

// The value indexes follow the column order of the SELECT, so both must change together. NULL
// numbers read as 0 and NULL dates as invalid dates.
QVector<TContratoOS> TContratosOS::Listar()
{
    QVector<TContratoOS> r;
    // The LEFT JOIN keeps a contract whose model order does not exist; its Cliente is then empty.
    QSqlQuery q = m_dados.Executa(QStringLiteral(
        "SELECT R.CODIGO, R.DESCRICAO, R.FK_OS_MODELO, R.PERIODICIDADE_DIAS, R.PROXIMA_DATA, R.ULTIMA_GERACAO, "
        "R.FK_ULTIMA_OS, R.DATA_FIM, R.ATIVO, R.OBSERVACAO, M.NOME FROM OS_RECORRENCIA R "
        "LEFT JOIN OS_MASTER M ON M.CODIGO = R.FK_OS_MODELO ORDER BY R.CODIGO"));
    while (q.next()) {
        TContratoOS c;
        c.Codigo = q.value(0).toInt();
        c.Descricao = q.value(1).toString().trimmed();
        c.Modelo = q.value(2).toInt();
        c.Periodicidade = q.value(3).toInt();
        c.Proxima = q.value(4).toDate();
        c.UltimaGeracao = q.value(5).toDate();
        c.UltimaOS = q.value(6).toInt();
        c.Fim = q.value(7).toDate();
        c.Ativo = q.value(8).toString().trimmed();
        c.Observacao = q.value(9).toString().trimmed();
        c.Cliente = q.value(10).toString().trimmed();
        r << c;
    }
    return r;
}

// Nothing is written here: the key is taken now, but the row exists only after Salvar with novo
// true. On 10/03 the next generation is set to 09/04.
TContratoOS TContratosOS::Novo()
{
    TContratoOS c;
    c.Codigo = ChaveNova(m_dados, QStringLiteral("OS_RECORRENCIA"));
    c.Ativo = QStringLiteral("S");
    c.Periodicidade = 30;
    c.Proxima = TAmbiente::Atual().Agora().date().addDays(30);
    return c;
}

// The struct is changed on the way: Descricao is trimmed and upper-cased even when a later check
// refuses the contract. The cuts to 80 and 200 characters touch only the stored values, so the
// caller's copy can be longer than the row.
bool TContratosOS::Salvar(TContratoOS& c, bool novo, QString& oMsg)
{
    oMsg.clear();
    c.Descricao = c.Descricao.trimmed().toUpper();
    if (c.Descricao.isEmpty()) {
        oMsg = QStringLiteral("Informe a descrição do contrato!");
        return false;
    }
    if (c.Modelo < 1) {
        oMsg = QStringLiteral("Informe o número da OS modelo!");
        return false;
    }
    if (c.Periodicidade < 1) {
        oMsg = QStringLiteral("Periodicidade mínima: 1 dia!");
        return false;
    }
    if (!c.Proxima.isValid()) {
        oMsg = QStringLiteral("Informe a data da próxima geração!");
        return false;
    }
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = ?"), {c.Modelo});
    if (!q.next()) {
        oMsg = QStringLiteral("OS modelo %1 não encontrada!").arg(c.Modelo);
        return false;
    }
    if (q.value(0).toString().trimmed().toUpper() == QLatin1String("C")) {
        oMsg = QStringLiteral("OS modelo %1 está CANCELADA - escolha outra.").arg(c.Modelo);
        return false;
    }
    // Ends the read of the model order before the write transaction opens.
    q.finish();
    // Only N switches a contract off, in any case and with spaces around it: " n " gives N, while
    // an empty text gives S.
    const QString ativo = c.Ativo.trimmed().toUpper() == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
    c.Ativo = ativo;
    try {
        TransacaoDados t(m_dados.Conexao());
        // One list serves both statements because CODIGO comes last in the INSERT columns and is
        // also the WHERE value of the UPDATE. A new column needs the same position in both.
        // ULTIMA_GERACAO and FK_ULTIMA_OS are in neither, so an edit leaves them as they are.
        const QVariantList valores{c.Descricao.left(80), c.Modelo, c.Periodicidade, c.Proxima, dataOuNula(c.Fim), ativo,
                                   c.Observacao.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                    : QVariant(c.Observacao.trimmed().left(200)),
                                   c.Codigo};
        if (novo)
            m_dados.Executa(QStringLiteral("INSERT INTO OS_RECORRENCIA (DESCRICAO, FK_OS_MODELO, PERIODICIDADE_DIAS, "
                                           "PROXIMA_DATA, DATA_FIM, ATIVO, OBSERVACAO, CODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            valores);
        else
            m_dados.Executa(QStringLiteral("UPDATE OS_RECORRENCIA SET DESCRICAO = ?, FK_OS_MODELO = ?, PERIODICIDADE_DIAS = ?, "
                                           "PROXIMA_DATA = ?, DATA_FIM = ?, ATIVO = ?, OBSERVACAO = ? WHERE CODIGO = ?"),
                            valores);
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        oMsg = QStringLiteral("Erro ao gravar o contrato: ") + mensagem(e);
        TLog::Erro(QStringLiteral("RecorrenciaOS"), QStringLiteral("gravação do contrato"), oMsg);
        return false;
    }
}

// A codigo without a row deletes nothing and still answers true.
bool TContratosOS::Excluir(int codigo, QString& oMsg)
{
    oMsg.clear();
    try {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM OS_RECORRENCIA WHERE CODIGO = ?"), {codigo});
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        oMsg = QStringLiteral("Erro ao excluir o contrato: ") + mensagem(e);
        return false;
    }
}

// Applies the two model checks of Salvar (missing, cancelled) ahead of the save and marks them
// red. A number below 1 runs no query and gives an empty text.
TInfoModeloOS TContratosOS::InfoModelo(int modelo)
{
    TInfoModeloOS r;
    if (modelo < 1) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT NOME, TOTAL_GERAL, SITUACAO FROM OS_MASTER WHERE CODIGO = ?"), {modelo});
    if (!q.next()) {
        r.Texto = QStringLiteral("OS modelo não encontrada!");
        r.Vermelho = true;
        return r;
    }
    if (q.value(2).toString().trimmed().toUpper() == QLatin1String("C")) {
        r.Texto = QStringLiteral("OS modelo está CANCELADA!");
        r.Vermelho = true;
        return r;
    }
    r.Texto = QStringLiteral("Modelo: ") + q.value(0).toString().trimmed() + QStringLiteral("  ·  R$ ") +
              MoedaBr(Currency::fromVariant(q.value(1)));
    return r;
}

// Both texts can be filled: two orders generated and one failure give Informacao and Erro. With
// failures alone Informacao stays empty, so the text about no due contract appears only when
// nothing was generated and nothing failed.
TResultadoGeracaoOS TContratosOS::Gerar()
{
    TResultadoGeracaoOS r;
    TOSController::GerarOSRecorrentes(m_dados, r.Geradas, r.Falhas);
    if (r.Geradas > 0)
        r.Informacao = QStringLiteral("%1 OS gerada(s) pelos contratos vencidos.\r\nElas estão EM ABERTO no browse de Ordens "
                                      "de Serviço.")
                           .arg(r.Geradas);
    else if (r.Falhas.isEmpty())
        r.Informacao = QStringLiteral("Nenhum contrato vencido para gerar.");
    if (!r.Falhas.isEmpty()) r.Erro = QStringLiteral("Falhas na geração:\r\n") + r.Falhas;
    return r;
}

// On a refusal oCodigo keeps its earlier value, so the result must be looked at first. An empty
// text is accepted as an empty code, which Salvar stores as S.
bool TContratosOS::TraduzirAtivo(const QString& texto, QString& oCodigo, QString& oMsg)
{
    const QString t = texto.trimmed();
    oMsg.clear();
    if (t.isEmpty()) {
        oCodigo.clear();
        return true;
    }
    for (const char* s : {"Sim", "S"})
        if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) {
            oCodigo = QStringLiteral("S");
            return true;
        }
    for (const QString& n : {QStringLiteral("Não"), QStringLiteral("Nao"), QStringLiteral("N")})
        if (t.compare(n, Qt::CaseInsensitive) == 0) {
            oCodigo = QStringLiteral("N");
            return true;
        }
    oMsg = QStringLiteral("Use Sim ou Não.");
    return false;
}

// Case matters here, unlike in TraduzirAtivo: " S " gives Sim, but "s" comes back unchanged.
QString TContratosOS::ExibirAtivo(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("S")) return QStringLiteral("Sim");
    if (c == QLatin1String("N")) return QStringLiteral("Não");
    return codigo;
}

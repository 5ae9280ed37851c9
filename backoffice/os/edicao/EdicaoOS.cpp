/*
 * Holds one service order open for editing: its header row, its extra fields, and the lists
 * hanging from it such as lines, checklist, attachments and hours. Header and extra-field edits
 * stay in memory until Gravar, while a line, an attachment or an hours entry is committed by its
 * own call. Acts that touch the header run through unidade, which opens one transaction, lets
 * postarCabecalho lock and compare the row first, and puts pending edits back if anything throws.
 * Totals are recomputed from the stored lines, so inside a unit the lines are written before the
 * totals. Abrir must succeed before the other instance methods make sense, and exigirEditavel
 * guards the ones that change data.
 */
#include "backoffice/os/edicao/EdicaoOS.h"

#include "backoffice/os/OSController.h"
#include "backoffice/os/faturamento/OSFaturamento.h"
#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/Falhas.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/Programas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kModulo = QStringLiteral("OS");

// Null becomes an empty string and padding is trimmed, so fixed-width database text compares equal
// to the short codes used in this code.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Null reads as 0, which is why a missing reference is tested throughout with "> 0" or "< 1"
// rather than with isNull.
int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

QString moeda(Currency c)
{
    return MoedaBr(c);
}

// Columns the editor derives from the lines: recomputed under the lock at every save, never
// compared with another terminal's values.
const QStringList& colunasDerivadas()
{
    // NOME is listed with the totals because postarCabecalho fills it again from the customer. A
    // column in this list does not count as a user change, raises no conflict between terminals
    // and is not carried over when a unit fails.
    static const QStringList c{
        QStringLiteral("SUBTOTAL"),        QStringLiteral("SUBTOTAL_PECAS"),  QStringLiteral("SUBTOTAL_SERVICOS"),
        QStringLiteral("SUBTOTAL_MATERIAIS"), QStringLiteral("TOTAL_PRODUTOS"), QStringLiteral("TOTAL_SERVICOS"),
        QStringLiteral("TOTAL_MATERIAIS"), QStringLiteral("TOTAL_GERAL"),     QStringLiteral("NOME")};
    return c;
}

// Two stored values alike: both empty, the same amount, the same date or time, or the same
// trimmed text.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    const QString ta = txt(a), tb = txt(b);
    if (ta.isEmpty() && tb.isEmpty()) return true;
    // With exactly one side empty, only a zero amount on the other side makes them alike: NULL
    // against 0.00 is equal, NULL against "ABC" is not, since the text does not parse.
    if (ta.isEmpty() != tb.isEmpty()) {
        // a zero amount and an empty one are alike
        const auto za = Currency::parse(ta.isEmpty() ? QStringLiteral("0") : ta);
        const auto zb = Currency::parse(tb.isEmpty() ? QStringLiteral("0") : tb);
        return za && zb && *za == Currency() && *zb == Currency();
    }
    // One side may be a typed date and the other its text, so both are converted before comparing
    // instead of comparing their strings.
    if (a.metaType().id() == QMetaType::QDate || b.metaType().id() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    // Times are compared to the second, so milliseconds that one side carries do not look like a
    // change.
    if (a.metaType().id() == QMetaType::QTime || b.metaType().id() == QMetaType::QTime)
        return a.toTime().toString(QStringLiteral("HH:mm:ss")) == b.toTime().toString(QStringLiteral("HH:mm:ss"));
    // Amounts are compared by value: "10" and "10.00" are alike although their texts differ.
    // Anything that does not parse on both sides falls through to the text comparison.
    const auto ca = Currency::parse(ta), cb = Currency::parse(tb);
    if (ca && cb) return *ca == *cb;
    return ta == tb;
}

// Formats a value for the conflict message of postarCabecalho, where an empty value needs a
// visible word to be understood.
QString mostrar(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm"));
    const QString t = txt(v);
    return t.isEmpty() ? QStringLiteral("(vazio)") : t;
}

// Any type other than service or material counts as parts, the same fallback that colunasDesconto
// uses, so the name in a message matches the columns changed.
QString nomeDoTipo(const QString& tipo)
{
    if (tipo == tipoitemos::Servico) return QStringLiteral("serviços");
    if (tipo == tipoitemos::Material) return QStringLiteral("materiais");
    return QStringLiteral("peças");
}

// Names of the OS_MASTER columns that belong to one line type, so that the discount methods can be
// written once for the three types.
struct TColunasDesconto
{
    QString subtotal, perc, valor, total;
};

// The parts set is the fallback, and its net total is TOTAL_PRODUTOS, which does not follow the
// naming pattern of its other columns.
TColunasDesconto colunasDesconto(const QString& tipo)
{
    if (tipo == tipoitemos::Servico)
        return {QStringLiteral("SUBTOTAL_SERVICOS"), QStringLiteral("DESC_PERC_SERVICOS"),
                QStringLiteral("VL_DESC_SERVICOS"), QStringLiteral("TOTAL_SERVICOS")};
    if (tipo == tipoitemos::Material)
        return {QStringLiteral("SUBTOTAL_MATERIAIS"), QStringLiteral("DESC_PERC_MATERIAIS"),
                QStringLiteral("VL_DESC_MATERIAIS"), QStringLiteral("TOTAL_MATERIAIS")};
    return {QStringLiteral("SUBTOTAL_PECAS"), QStringLiteral("DESC_PERC_PECAS"), QStringLiteral("VL_DESC_PECAS"),
            QStringLiteral("TOTAL_PRODUTOS")};
}

// lerItem reads these columns by position, so a column added or moved here must be moved there
// too. The left joins keep lines that have no product or no technician. The text ends in a space
// because the callers append their own WHERE.
const QString kSqlItens = QStringLiteral(
    "SELECT D.CODIGO, D.TIPO, D.FK_PRODUTO, D.DISCRIMINACAO, D.QTD, D.PRECO, D.TOTAL, D.FK_FUNCIONARIO, D.SITUACAO, "
    "D.DATA_INICIO, D.HORA_INICIO, D.DATA_TERMINO, D.HORA_TERMINO, D.FK_GRADE, D.GARANTIA_DIAS, D.ISS_RETIDO, "
    "D.ESTOQUE_BAIXADO, P.DESCRICAO, T.FANTASIA, D.NOME FROM OS_DETALHE D "
    "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO LEFT JOIN PESSOA T ON T.CODIGO = D.FK_FUNCIONARIO ");

// Turns the current row of a kSqlItens query into an item; the query must already stand on a row.
// Codes that are compared later, such as the type and the situation, are upper-cased here.
TItemOS lerItem(const QSqlQuery& q)
{
    TItemOS i;
    i.codigo = inteiro(q.value(0));
    i.tipo = txt(q.value(1)).toUpper();
    i.produto = inteiro(q.value(2));
    i.discriminacao = txt(q.value(3));
    i.qtd = Currency::fromVariant(q.value(4));
    i.preco = Currency::fromVariant(q.value(5));
    // A line stored without a total gets quantity times price rounded to cents, for example 3 x
    // 1.50 = 4.50, so the callers need not deal with a missing total.
    i.total = q.value(6).isNull() ? (i.qtd * i.preco).roundCents() : Currency::fromVariant(q.value(6));
    i.tecnico = inteiro(q.value(7));
    i.situacao = txt(q.value(8)).toUpper();
    i.dataInicio = q.value(9).toDate();
    i.horaInicio = q.value(10).toTime();
    i.dataTermino = q.value(11).toDate();
    i.horaTermino = q.value(12).toTime();
    i.grade = inteiro(q.value(13));
    // A null warranty stays unset, which differs from a warranty of 0 days: gravarLinha takes the
    // product's warranty for a new line only when this is unset.
    if (!q.value(14).isNull()) i.garantiaDias = q.value(14).toInt();
    i.issRetido = txt(q.value(15));
    i.estoqueBaixado = txt(q.value(16)).toUpper() == QLatin1String("S");
    i.descricaoProduto = txt(q.value(17));
    i.nomeTecnico = txt(q.value(18));
    i.nome = txt(q.value(19));
    return i;
}

// Programs and scripts a stored attachment path must never start.
bool executavel(const QFileInfo& f)
{
    static const QStringList ext{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("msi"),
        QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("lnk"), QStringLiteral("vbs"), QStringLiteral("vbe"),
        QStringLiteral("js"),  QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("ps1"),
        QStringLiteral("psm1"), QStringLiteral("hta"), QStringLiteral("cpl"), QStringLiteral("jar"), QStringLiteral("sh"),
        QStringLiteral("py"),  QStringLiteral("pl"),  QStringLiteral("reg"), QStringLiteral("url"), QStringLiteral("desktop"),
        QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("dll"), QStringLiteral("msc")};
    // suffix() takes what follows the last dot, so "nota.pdf.exe" is caught as "exe". isExecutable
    // adds files that the system itself regards as runnable whatever their extension.
    return ext.contains(f.suffix().toLower()) || f.isExecutable();
}

} // namespace

// Only describes how the header row is read; no order is loaded until Abrir. The alias given must
// be the one used in the SELECT text.
TEdicaoOS::TEdicaoOS(TDados& dados) : m_dados(dados)
{
    TEditorRegistro::TDefinicao def;
    def.tabela = QStringLiteral("OS_MASTER");
    def.sqlLeitura = QStringLiteral("SELECT M.* FROM OS_MASTER M");
    def.aliasTabela = QStringLiteral("M");
    m_os = std::make_unique<TEditorRegistro>(dados, def);
}

// Destroying the unique_ptr member needs the complete TEditorRegistro type, which this file has,
// as the make_unique above requires it too.
TEdicaoOS::~TEdicaoOS() = default;

// Inserts an empty order and its creation event in one transaction and returns the number. It
// works only on the TDados passed in and opens nothing: the number still has to go to Abrir.
int TEdicaoOS::CriarOS(TDados& dados)
{
    const int numero = TOSController::ProximoNumeroOS(dados);
    const int tipo = TOSController::TipoOSPadraoDaEmpresa(dados);
    const QString situacao = TOSController::EspelhoInicialDoTipo(dados, tipo);
    const QDateTime agora = TAmbiente::Atual().Agora();
    TransacaoDados t(dados.Conexao());
    // Picks the first active status, by ORDEM, of this order type whose mirror equals the initial
    // situation, so FK_STATUS and SITUACAO start in agreement. When none is found, a typed null is
    // stored in FK_STATUS.
    const QVariant statusId = dados.Valor(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM OS_STATUS WHERE FK_OS_TIPO = ? AND TRIM(SITUACAO_ESPELHO) = ? AND "
                       "COALESCE(ATIVO, 'S') = 'S' ORDER BY ORDEM, CODIGO"),
        {tipo, situacao});
    // The nine parameters follow the column list, with fifteen literal zeros between the fifth and
    // the sixth: four subtotals, six discount columns, four totals and FK_ATENDENDE. Adding a
    // column means keeping all three parts in step. The start time is rebuilt without
    // milliseconds, and an unknown company or user goes in as null.
    dados.Executa(
        QStringLiteral("INSERT INTO OS_MASTER (CODIGO, DATA_EMISSAO, FK_OS_TIPO, SITUACAO, FK_STATUS, SUBTOTAL, "
                       "SUBTOTAL_PECAS, SUBTOTAL_SERVICOS, SUBTOTAL_MATERIAIS, DESC_PERC_PECAS, DESC_PERC_SERVICOS, "
                       "DESC_PERC_MATERIAIS, VL_DESC_PECAS, VL_DESC_SERVICOS, VL_DESC_MATERIAIS, TOTAL_PRODUTOS, "
                       "TOTAL_SERVICOS, TOTAL_MATERIAIS, TOTAL_GERAL, FK_ATENDENDE, DATA_INICIO, HORA_INICIO, "
                       "FK_EMPRESA, FK_USUARIO) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                       "?, ?, ?, ?)"),
        {numero, agora.date(), tipo, situacao, statusId.isValid() ? statusId : QVariant(QMetaType(QMetaType::Int)),
         agora.date(), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()),
         dados.idEmpresa > 0 ? QVariant(dados.idEmpresa) : QVariant(QMetaType(QMetaType::Int)),
         dados.idUsuario > 0 ? QVariant(dados.idUsuario) : QVariant(QMetaType(QMetaType::Int))});
    // Written before Confirma, so an order and its first timeline entry are stored together or not
    // at all.
    TOSController::GravarEvento(dados, numero, QStringLiteral("CRIACAO"), QStringLiteral("OS criada"));
    t.Confirma();
    return numero;
}

// Loads an order into this object; false when the row is not found, in which case the fields below
// keep what they had. On an order that can still change it also repairs stored totals that no
// longer match the lines.
bool TEdicaoOS::Abrir(int codigo, bool novo)
{
    if (!m_os->Localizar({codigo})) return false;
    m_codigo = codigo;
    m_nova = novo;
    // No order has the number -1, so the next CarregarCamposEAV reads the extra fields again
    // instead of using those of the order opened before.
    m_camposDaOS = -1;
    m_valoresEAV.clear();
    m_valoresEAVLidos.clear();
    // Totals left stale by older code are put right at once (one short unit of work), on orders
    // that can still change: a concluded or invoiced order keeps the totals it was billed with.
    if (Editavel()) {
        // The copy is taken before Editar and AtualizarTotais, because the comparison below needs
        // the values as stored. NOME is left out of it, since recomputing the totals does not
        // touch that column.
        const QVariantMap antes = m_os->Linha();
        m_os->Editar();
        AtualizarTotais();
        bool mudou = false;
        for (const QString& c : colunasDerivadas())
            if (c != QLatin1String("NOME") && !mesmoValor(antes.value(c), m_os->Campo(c))) mudou = true;
        // Most of the value of this test is avoiding a write on opening: with matching totals the
        // edit is simply cancelled and no transaction is opened.
        if (mudou) {
            try {
                TransacaoDados t(m_dados.Conexao());
                m_os->Postar();
                t.Confirma();
            } catch (const std::exception&) {
                // A failed repair is logged and dropped, since it must not stop the user from
                // opening the order. Gravar recomputes the totals again later.
                IgnorarFalha(kModulo, QStringLiteral("totais da OS %1 ao abrir").arg(codigo));
                m_os->Cancelar();
            }
        } else {
            m_os->Cancelar();
        }
        // Reads the row once more so that the editor starts from what is in the database, with no
        // edit in progress.
        m_os->Localizar({codigo});
    }
    return true;
}

// An order with no situation counts as open ("A"). The other codes handled here are "O" quote, "F"
// concluded, "I" invoiced and "C" cancelled.
QString TEdicaoOS::Situacao() const
{
    const QString s = m_os->Texto(QStringLiteral("SITUACAO")).toUpper();
    return s.isEmpty() ? QStringLiteral("A") : s;
}

// True only when an order is loaded, the editor is not read-only, the user may edit, and the order
// is open or still a quote.
bool TEdicaoOS::Editavel() const
{
    if (m_somenteLeitura || !m_podeEditar || m_codigo < 1) return false;
    const QString s = Situacao();
    return s == QLatin1String("A") || s == QLatin1String("O");
}

void TEdicaoOS::exigirEditavel() const
{
    if (m_somenteLeitura) throw EEdicaoOS(QStringLiteral("OS aberta somente para consulta: nada pode ser alterado."));
    if (!Editavel()) {
        const QString s = Situacao();
        if (s == QLatin1String("F"))
            throw EEdicaoOS(QStringLiteral("Esta O.S já está CONCLUÍDA: reabra-a pelo botão F3 · Alterar da lista de O.S "
                                           "para alterá-la."));
        if (s == QLatin1String("I")) throw EEdicaoOS(QStringLiteral("Esta O.S já está FATURADA e não pode ser alterada."));
        if (s == QLatin1String("C")) throw EEdicaoOS(QStringLiteral("Esta O.S está CANCELADA e não pode ser alterada."));
        throw EEdicaoOS(QStringLiteral("Você não tem permissão para alterar esta O.S."));
    }
}

// --- Header ------------------------------------------------------------------------------------

void TEdicaoOS::DefineCampo(const QString& coluna, const QVariant& valor)
{
    exigirEditavel();
    // Setting an equal value opens no edit, so merely leaving a field does not mark the order as
    // changed. The isNull test is needed because mesmoValor treats NULL and 0 as alike: clearing a
    // stored 0.00 to NULL must still go through.
    if (mesmoValor(m_os->Campo(coluna), valor) && m_os->Campo(coluna).isNull() == valor.isNull()) return;
    m_os->Editar();
    m_os->Define(coluna, valor);
}

// Tells whether there is something typed and not yet saved. Derived columns are skipped and values
// are compared, not just flagged, so typing a value and then restoring the old one gives false.
bool TEdicaoOS::Alterada()
{
    if (m_os->EmEdicao()) {
        for (const QString& c : m_os->Alterados())
            if (!colunasDerivadas().contains(c) && !mesmoValor(m_os->ValorAnterior(c), m_os->Campo(c))) return true;
    }
    for (auto it = m_valoresEAV.constBegin(); it != m_valoresEAV.constEnd(); ++it)
        if (it.value().trimmed() != m_valoresEAVLidos.value(it.key()).trimmed()) return true;
    return false;
}

// Writes the pending header edit inside the caller's unit of work: the row is read again under a
// lock, the columns this editor changes are compared with what it read, the totals recomputed
// from the stored lines and only the changed columns written.
void TEdicaoOS::postarCabecalho(bool travar)
{
    // Without a pending edit there is nothing to write, and then no lock is taken either. Gravar
    // opens an edit first for that reason.
    if (!m_os->EmEdicao()) return;
    if (travar) {
        // The lock lasts until the caller's transaction ends, so no other terminal can change the
        // row between this comparison and the write below. Called outside a transaction, the check
        // would protect nothing.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM OS_MASTER WHERE CODIGO = ? WITH LOCK"), {m_codigo});
        if (!q.next()) throw EEdicaoOS(QStringLiteral("A OS %1 não existe mais (excluída em outro terminal).").arg(m_codigo));
        QStringList conflitos;
        for (const QString& c : m_os->Alterados()) {
            if (colunasDerivadas().contains(c)) continue;
            const int i = q.record().indexOf(c);
            // A changed field that is not a column of the table cannot be compared, so it is
            // passed over.
            if (i < 0) continue;
            const QVariant banco = q.value(i);
            // Compares three values: what was read, what is in the database now and what is typed
            // here. Read 10, typed 12: a database value of 15 is a conflict, while 10 (nobody
            // changed it) or 12 (the other terminal made the same change) is not.
            if (!mesmoValor(banco, m_os->ValorAnterior(c)) && !mesmoValor(banco, m_os->Campo(c)))
                conflitos << QStringLiteral("%1: %2 (outro terminal) x %3 (aqui)").arg(c, mostrar(banco), mostrar(m_os->Campo(c)));
        }
        // All conflicts are gathered first so the user sees them in one message. The throw comes
        // before Postar, and unidade then restores the pending edits.
        if (!conflitos.isEmpty())
            throw EConflitoOS(QStringLiteral("A OS %1 foi alterada em outro terminal enquanto estava aberta aqui:\r\n%2\r\n\r\n"
                                             "Nada foi gravado. Saia sem gravar e abra a OS de novo para ver a alteração.")
                                  .arg(m_codigo)
                                  .arg(conflitos.join(QStringLiteral("\r\n"))));
    }
    // NOME follows the customer picked.
    const int cliente = m_os->Inteiro(QStringLiteral("FK_CLIENTE"));
    // The name is looked up again only when the customer was changed in this edit. A customer with
    // an empty RAZAO leaves NOME as it was, and 50 characters is the cut that SelecionarCliente
    // uses as well.
    if (cliente > 0 && m_os->Alterado(QStringLiteral("FK_CLIENTE"))) {
        const QString razao = txt(m_dados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente}));
        if (!razao.isEmpty()) m_os->Define(QStringLiteral("NOME"), razao.left(50));
    }
    // Runs after the lock, so the totals written follow the lines stored at this moment and not
    // those seen when the order was opened.
    AtualizarTotais();
    TPontosDeFalha::Passar("os.edicao.cabecalho");
    m_os->Postar();
}

// Writes the extra fields whose trimmed text differs from what was read. It does not update
// m_valoresEAVLidos, because the transaction around it can still fail; Gravar does that after the
// commit.
void TEdicaoOS::salvarCamposEAV()
{
    for (auto it = m_valoresEAV.constBegin(); it != m_valoresEAV.constEnd(); ++it) {
        if (it.value().trimmed() == m_valoresEAVLidos.value(it.key()).trimmed()) continue;
        QString tipo;
        // The data type travels with the value to SalvarValorEAV, so it is looked up in the field
        // definitions loaded by CarregarCamposEAV.
        for (const TCampoEAV& c : m_campos)
            if (c.Id == it.key()) tipo = c.TipoDado;
        TOSController::SalvarValorEAV(m_dados, m_codigo, it.key(), tipo, it.value());
    }
}

// Runs one act as a single transaction and keeps the editor consistent with the database either
// way. On success the row is read again; on failure the stored row is read, the user's pending
// header edits are laid over it, and the exception continues to the caller.
void TEdicaoOS::unidade(const std::function<void()>& passo)
{
    // Copied before the act starts, because postarCabecalho may already have posted and closed the
    // edit when a later step fails. Derived columns are left out, since they are computed again
    // below.
    QVariantMap pendentes;
    if (m_os->EmEdicao())
        for (const QString& c : m_os->Alterados())
            if (!colunasDerivadas().contains(c)) pendentes.insert(c, m_os->Campo(c));
    try {
        TransacaoDados t(m_dados.Conexao());
        passo();
        t.Confirma();
    } catch (...) {
        // nothing of the act was written: the row as stored, with this editor's pending edits
        m_os->Cancelar();
        m_os->Localizar({m_codigo});
        // With no pending edits the row stays out of edit mode, so a failed act does not leave an
        // order that looks changed.
        if (!pendentes.isEmpty()) {
            m_os->Editar();
            for (auto it = pendentes.constBegin(); it != pendentes.constEnd(); ++it) m_os->Define(it.key(), it.value());
            try {
                AtualizarTotais();
            } catch (const std::exception&) {
                // This inner failure is only logged, so that it does not hide the error that made
                // the act fail.
                IgnorarFalha(kModulo, QStringLiteral("totais da OS %1").arg(m_codigo));
            }
        }
        // The inner handler has already finished here, so this rethrows the exception of the act
        // itself, for example an EConflitoOS, with its type intact.
        throw;
    }
    // Picks up the row as committed, including columns that the act wrote by its own SQL or
    // through TOSController.
    m_os->Localizar({m_codigo});
}

// Saves the header and the extra fields together. A conflict or any other failure leaves both as
// typed, so the user can try again or discard.
void TEdicaoOS::Gravar()
{
    exigirEditavel();
    unidade([&] {
        // Opens an edit even when just an extra field changed, since otherwise postarCabecalho
        // would return at once and neither lock the row nor refresh the totals.
        if (!m_os->EmEdicao()) m_os->Editar();
        postarCabecalho(true);
        salvarCamposEAV();
        TPontosDeFalha::Passar("os.edicao.gravar");
    });
    // Only after the commit do the typed values become the baseline; doing it earlier would make
    // Alterada report false for values that a failed save never stored.
    for (auto it = m_valoresEAV.constBegin(); it != m_valoresEAV.constEnd(); ++it)
        m_valoresEAVLidos[it.key()] = it.value().trimmed();
    m_nova = false;
}

// Returns the header and the extra fields to what was last read. Lines, attachments and hours are
// not undone, as their methods commit on their own.
void TEdicaoOS::Descartar()
{
    if (m_os->EmEdicao()) m_os->Cancelar();
    m_valoresEAV = m_valoresEAVLidos;
    m_os->Localizar({m_codigo});
}

// Ends the editing and drops any header edit still open, so Gravar has to come first if it is to
// be kept. The result is the answer of ExcluirOSSeVazia, which is not consulted for a read-only
// editor or when no order is loaded.
bool TEdicaoOS::Fechar()
{
    if (m_os->EmEdicao()) m_os->Cancelar();
    if (m_somenteLeitura || m_codigo < 1) return false;
    return TOSController::ExcluirOSSeVazia(m_dados, m_codigo);
}

// Reads a date typed as digits and fills what is missing from "hoje". With today in July 2026: "5"
// is 05/07/2026, "2308" is 23/08/2026, "230825" is 23/08/2025 and "23082025" is the same day in
// full. Nothing typed gives nullopt, and an impossible date throws.
std::optional<QDate> TEdicaoOS::DataDigitada(const QString& texto, const QDate& hoje)
{
    QString d;
    // Separators are dropped, so "23/07" and "2307" are read alike; the month then needs both of
    // its digits.
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    if (d.isEmpty()) return std::nullopt;
    int dia = 0, mes = hoje.month(), ano = hoje.year();
    if (d.size() <= 2) {
        dia = d.toInt();
    } else if (d.size() <= 4) {
        // The month is the last two digits and the day what is left, so three digits work too:
        // "507" is day 5, month 07.
        dia = d.left(d.size() - 2).toInt();
        mes = d.right(2).toInt();
    } else if (d.size() <= 6) {
        // The same counting from the right: "50726" splits into 5, 07 and 26, and the year becomes
        // 2000 + 26 = 2026.
        dia = d.left(d.size() - 4).toInt();
        mes = d.mid(d.size() - 4, 2).toInt();
        ano = 2000 + d.right(2).toInt();
    } else {
        dia = d.left(2).toInt();
        mes = d.mid(2, 2).toInt();
        ano = d.mid(4, 4).toInt();
    }
    const QDate r(ano, mes, dia);
    // QDate checks the calendar, so "3102" (31 February) is refused here and not stored as some
    // nearby day.
    if (!r.isValid()) throw EEdicaoOS(QStringLiteral("Data inválida. Digite só os números (ex.: 2307 = 23/07 deste ano)."));
    return r;
}

// Reads a time typed as digits: "8" is 08:00, "830" is 08:30 and "1430" is 14:30. Nothing typed
// gives nullopt, which lets the caller clear the field.
std::optional<QTime> TEdicaoOS::HoraDigitada(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    if (d.isEmpty()) return std::nullopt;
    int h = 0, m = 0;
    if (d.size() > 2) {
        // The minutes are the last two digits and the hour is the rest, so "12345" gives hour 123
        // and is refused by the range test below.
        h = d.left(d.size() - 2).toInt();
        m = d.right(2).toInt();
    } else {
        h = d.toInt();
    }
    if (h > 23 || m > 59) throw EEdicaoOS(QStringLiteral("Hora inválida. Digite só os números (ex.: 830 = 08:30)."));
    return QTime(h, m);
}

// Warns when the technician is already booked, and returns the conflict text. It does not block
// anything: the appointment stays in the edit whatever the answer.
QString TEdicaoOS::VerificarAgenda()
{
    const int tecnico = m_os->Inteiro(QStringLiteral("FK_TECNICO_AGENDA"));
    const QDate data = m_os->Data(QStringLiteral("DATA_AGENDADA"));
    const QTime hora = m_os->Campo(QStringLiteral("HORA_AGENDADA")).toTime();
    // The check needs technician, date and time together; while one is missing there is no slot to
    // compare and the result is empty.
    if (tecnico <= 0 || !data.isValid() || !hora.isValid()) return {};
    QString msg;
    if (!TOSController::ConflitoAgenda(m_dados, m_codigo, tecnico, data, hora, msg)) return {};
    TDialogo::Avisar(QStringLiteral("Agenda"), QStringLiteral("Atenção: ") + msg);
    return msg;
}

// --- Status and layout -------------------------------------------------------------------------

TEstadoOS TEdicaoOS::Estado()
{
    // Gathers what the window shows for the current situation: label, colour, buttons and money.
    // Money and billing are read from the database on each call, so it has to be called again
    // after an act that changes them.
    TEstadoOS e;
    const QString s = Situacao();
    if (s == QLatin1String("F")) {
        e.statusTexto = QStringLiteral("CONCLUÍDA");
        e.statusCor = QStringLiteral("#4CAF50");
    } else if (s == QLatin1String("C")) {
        e.statusTexto = QStringLiteral("CANCELADA");
        e.statusCor = QStringLiteral("#838383");
    } else if (s == QLatin1String("I")) {
        e.statusTexto = QStringLiteral("FATURADA");
        e.statusCor = QStringLiteral("#8D57B0");
    } else if (s == QLatin1String("O")) {
        e.statusTexto = QStringLiteral("ORÇAMENTO");
        e.statusCor = QStringLiteral("#E67E22");
    } else {
        e.statusTexto = QStringLiteral("EM ABERTO");
        e.statusCor = QStringLiteral("#2B86D7");
    }
    e.editavel = Editavel();
    // A quote is not yet approved and a cancelled order is closed, so neither offers receiving.
    // Concluded and invoiced orders still do.
    e.receberVisivel = !m_somenteLeitura && s != QLatin1String("C") && s != QLatin1String("O");
    // Pending billing is asked only for concluded orders. If the question fails, the failure is
    // logged and the button keeps its default.
    if (s == QLatin1String("F") && !m_somenteLeitura) {
        try {
            e.faturarVisivel = TOSFaturamento::FaturamentoPendente(m_dados, m_codigo);
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("faturamento pendente da OS %1").arg(m_codigo));
        }
    }
    e.captionFinalizar = s == QLatin1String("O") ? QStringLiteral("F3 · Aprovar") : QStringLiteral("F3 · Finalizar OS");
    // Finishing follows the same rule as Editavel: not read-only, with permission, and in
    // situation A or O.
    e.finalizarHabilitado = !m_somenteLeitura && m_podeEditar && (s == QLatin1String("A") || s == QLatin1String("O"));
    // An error in the balance is logged and leaves the money texts at their defaults, while the
    // status and the buttons already set are still returned.
    try {
        // The amount shown as received includes what was put into instalments, so it can be higher
        // than the money already in hand.
        const Currency recebido =
            TOSController::TotalRecebidoOS(m_dados, m_codigo) + TOSController::TotalParceladoOS(m_dados, m_codigo);
        const Currency pendente = TOSController::SaldoPendenteOS(m_dados, m_codigo);
        e.recebido = QStringLiteral("R$ ") + moeda(recebido);
        e.pendente = QStringLiteral("R$ ") + moeda(pendente);
        e.pendenteEmAberto = pendente > Currency();
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("saldo da OS %1").arg(m_codigo));
    }
    return e;
}

// Decides which header sections are shown and how they are titled, from the order's type.
// Everything not set here keeps the defaults of TLayoutOS.
TLayoutOS TEdicaoOS::Layout()
{
    TLayoutOS l;
    // An order without a type is treated as type 1. CarregarCamposEAV uses the same fallback, and
    // the two must agree or the layout and the extra fields would belong to different types.
    int tipo = m_os->Inteiro(QStringLiteral("FK_OS_TIPO"));
    if (tipo < 1) tipo = 1;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, NATUREZA_OBJETO, ROTULO_OBJETO, ROTULO_PROBLEMA, "
                                                 "ROTULO_LAUDO FROM OS_TIPO WHERE CODIGO = ?"),
                                  {tipo});
    // A type that no longer exists gives the default layout rather than an error, so the order can
    // still be opened.
    if (!q.next()) return l;
    l.rotuloTipo = QStringLiteral("Tipo: ") + txt(q.value(0));
    l.natureza = txt(q.value(1)).toUpper();
    if (l.natureza.isEmpty()) l.natureza = QStringLiteral("E");
    if (!txt(q.value(2)).isEmpty()) l.secaoObjeto = txt(q.value(2)).toUpper();
    if (!txt(q.value(3)).isEmpty()) l.secaoProblema = txt(q.value(3)).toUpper();
    if (!txt(q.value(4)).isEmpty()) l.secaoLaudo = txt(q.value(4)).toUpper();
    // "N" hides the object section and moves the memos to the top, "I" keeps the object but hides
    // brand, model and serial, "V" adds year, mileage and plate in a wider area. Other codes,
    // including the "E" used for an empty one, keep the defaults.
    if (l.natureza == QLatin1String("N")) {
        l.secaoObjeto_visivel = false;
        l.marcaModeloSerie = false;
        l.anoKmPlaca = false;
        l.memosNoTopo = true;
    } else if (l.natureza == QLatin1String("I")) {
        l.marcaModeloSerie = false;
        l.anoKmPlaca = false;
    } else if (l.natureza == QLatin1String("V")) {
        l.anoKmPlaca = true;
        l.larguraVeiculo = true;
    }
    return l;
}

// --- Customer ----------------------------------------------------------------------------------

QVector<TClienteOS> TEdicaoOS::PesquisarClientes(const QString& texto)
{
    // The company setting chooses the search: "silva" becomes "%SILVA%" when it is S and "SILVA%"
    // otherwise. The CNPJ is matched from its start in both cases. An empty text matches every
    // name, which the limit of 200 rows keeps short.
    const bool parte = txt(m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE"))).toUpper() == QLatin1String("S");
    const QString t = texto.trimmed().toUpper();
    const QString razao = parte ? QStringLiteral("%") + t + QStringLiteral("%") : t + QStringLiteral("%");
    const QString cnpj = t.left(14) + QStringLiteral("%");
    QVector<TClienteOS> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FIRST 200 CODIGO, RAZAO, CNPJ FROM PESSOA WHERE CLI = 'S' AND "
                                                 "(UPPER(RAZAO) LIKE ? OR CNPJ LIKE ?) ORDER BY RAZAO"),
                                  {razao, cnpj});
    while (q.next()) r.push_back({inteiro(q.value(0)), txt(q.value(1)), txt(q.value(2))});
    return r;
}

// Puts a customer on the order, with name, document and phone copied into the header edit. Nothing
// is written until the header is posted. It then returns and shows the warranties this customer
// still has on other orders, or returns an empty text.
QString TEdicaoOS::SelecionarCliente(int cliente)
{
    exigirEditavel();
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT RAZAO, IE, CELULAR1, CELULAR2, FONE1, FONE2 FROM PESSOA WHERE CODIGO = ?"), {cliente});
    if (!q.next()) throw EEdicaoOS(QStringLiteral("Pessoa não foi encontrada!"));
    m_os->Editar();
    m_os->Define(QStringLiteral("FK_CLIENTE"), cliente);
    m_os->Define(QStringLiteral("NOME"), txt(q.value(0)).left(50));
    m_os->Define(QStringLiteral("DOCUMENTO"), txt(q.value(1)).left(14));
    QString fone;
    // Takes the first phone that is filled in, in the order of the SELECT: the two mobiles, then
    // the two landlines.
    for (int i = 2; i <= 5 && fone.isEmpty(); ++i) fone = txt(q.value(i));
    m_os->Define(QStringLiteral("FONE1"), fone.left(14));
    // The first query is released before the next one runs; its values have already been copied.
    q.finish();
    // Codes of zero or below still fill the header, but they are not searched for warranties.
    if (cliente <= 0) return {};
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // Looks at other orders of the customer that are concluded or invoiced and whose warranty ends
    // today or later. At most three are listed, the longest-lasting warranty first.
    QSqlQuery g = m_dados.Executa(
        QStringLiteral("SELECT FIRST 3 CODIGO, GARANTIA_FIM, DESCRICAO FROM OS_MASTER WHERE FK_CLIENTE = ? AND CODIGO <> ? "
                       "AND GARANTIA_FIM >= ? AND TRIM(SITUACAO) IN ('F', 'I') ORDER BY GARANTIA_FIM DESC, CODIGO DESC"),
        {cliente, m_codigo, hoje});
    QStringList linhas;
    while (g.next()) {
        QString l = QStringLiteral("OS %1 - garantia até %2")
                        .arg(inteiro(g.value(0)))
                        .arg(g.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        const QString desc = txt(g.value(2)).left(40).trimmed();
        if (!desc.isEmpty()) l += QStringLiteral(" (%1)").arg(desc);
        linhas << l;
    }
    if (linhas.isEmpty()) return {};
    const QString texto = QStringLiteral("Este cliente tem serviço EM GARANTIA:\r\n") + linhas.join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\n\r\nVerifique antes de cobrar um retrabalho.");
    TDialogo::Informar(QStringLiteral("Retorno em garantia"), texto);
    return texto;
}

QVector<QPair<int, QString>> TEdicaoOS::Atendentes()
{
    QVector<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, FANTASIA FROM PESSOA WHERE ATENDENTE = 'S' ORDER BY FANTASIA"));
    while (q.next()) r.push_back({inteiro(q.value(0)), txt(q.value(1))});
    return r;
}

// Reads the people flagged as technicians anew on each call, so a change in the register appears
// without reopening the order.
QVector<QPair<int, QString>> TEdicaoOS::Tecnicos()
{
    QVector<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FANTASIA FROM PESSOA WHERE TECNICO = 'S' ORDER BY FANTASIA"));
    while (q.next()) r.push_back({inteiro(q.value(0)), txt(q.value(1))});
    return r;
}

// --- Custom fields -----------------------------------------------------------------------------

QString TEdicaoOS::TextoSemCamposEAV()
{
    return QStringLiteral("Este Tipo de OS nao tem campos extras. Cadastre em Configuracoes > Tipos de OS (aba Campos extras).");
}

// Returns the extra fields of the order's type with the stored answers. The reference points at
// the member list, so its contents change when another order or type is loaded.
const QVector<TCampoEAV>& TEdicaoOS::CarregarCamposEAV()
{
    int tipo = m_os->Inteiro(QStringLiteral("FK_OS_TIPO"));
    if (tipo < 1) tipo = 1;
    // Answers from memory while the order and its type stay the same, which keeps typed values
    // alive between calls. Changing the type reloads everything and drops values that were not
    // saved.
    if (m_camposDaOS == m_codigo && m_camposDoTipo == tipo) return m_campos;
    m_campos.clear();
    m_valoresEAV.clear();
    m_valoresEAVLidos.clear();
    // The order number is part of the join and not of the WHERE, so a field without an answer
    // still comes back, with an empty value.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT C.CODIGO, C.NOME, C.ROTULO, C.TIPO_DADO, C.OBRIGATORIO, C.LISTA_VALORES, V.VALOR "
                       "FROM OS_TIPO_CAMPO C LEFT JOIN OS_CAMPO_VALOR V ON V.FK_TIPO_OS_CAMPO = C.CODIGO AND V.FK_OS = ? "
                       "WHERE C.FK_OS_TIPO = ? AND COALESCE(NULLIF(TRIM(C.ATIVO), ''), 'S') = 'S' ORDER BY C.ORDEM, C.CODIGO"),
        {m_codigo, tipo});
    while (q.next()) {
        TCampoEAV c;
        c.Id = inteiro(q.value(0));
        c.RotuloPuro = txt(q.value(2)).isEmpty() ? txt(q.value(1)) : txt(q.value(2));
        c.TipoDado = txt(q.value(3)).toUpper();
        if (c.TipoDado.isEmpty()) c.TipoDado = QStringLiteral("C");
        c.Obrigatorio = txt(q.value(4)).toUpper() == QLatin1String("S");
        c.Rotulo = c.RotuloPuro + (c.Obrigatorio ? QStringLiteral(" *") : QString());
        c.Valor = txt(q.value(6));
        // "A;B" gives an empty choice, A and B: the empty one lets the user clear the answer. A
        // stored answer that has since left the list is added at the end, so opening the order
        // does not lose it.
        if (c.TipoDado == QLatin1String("L")) {
            c.Lista << QString();
            for (const QString& p : txt(q.value(5)).split(QLatin1Char(';')))
                if (!p.trimmed().isEmpty()) c.Lista << p.trimmed();
            if (!c.Valor.isEmpty() && !c.Lista.contains(c.Valor)) c.Lista << c.Valor;
        }
        m_campos.push_back(c);
        // Both maps start equal, so Alterada stays false until DefinirValorEAV changes one of
        // them.
        m_valoresEAV[c.Id] = c.Valor;
        m_valoresEAVLidos[c.Id] = c.Valor;
    }
    m_camposDaOS = m_codigo;
    m_camposDoTipo = tipo;
    return m_campos;
}

// Keeps the text in memory only; Gravar stores it and Descartar drops it.
void TEdicaoOS::DefinirValorEAV(int campo, const QString& texto)
{
    exigirEditavel();
    m_valoresEAV[campo] = texto;
}

QString TEdicaoOS::ValorEAV(int campo) const
{
    return m_valoresEAV.value(campo);
}

// Returns the message for the first required field left blank, or an empty text when all are
// filled.
QString TEdicaoOS::ValidarCamposEAV()
{
    // Loads the fields first, so the check also works when the extra fields were not shown before.
    CarregarCamposEAV();
    // Looks at the typed values rather than at c.Valor, which holds what was read: an answer typed
    // but not yet saved counts as filled.
    for (const TCampoEAV& c : m_campos)
        if (c.Obrigatorio && m_valoresEAV.value(c.Id).trimmed().isEmpty())
            return QStringLiteral("Preencha o campo \"%1\" (aba Campos Extras) antes de finalizar!").arg(c.RotuloPuro);
    return {};
}

// --- Checklist ---------------------------------------------------------------------------------

QVector<TChecklistOS> TEdicaoOS::Checklist()
{
    QVector<TChecklistOS> r;
    // The left join keeps an answer whose template item is gone; it then appears without a
    // description.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT R.CODIGO, I.DESCRICAO, R.RESPOSTA, R.OBSERVACAO FROM OS_CHECKLIST_RESP R "
                       "LEFT JOIN OS_CHECKLIST_TEMPLATE_ITEM I ON I.CODIGO = R.FK_TEMPLATE_ITEM WHERE R.FK_OS = ? "
                       "ORDER BY I.ORDEM, R.CODIGO"),
        {m_codigo});
    while (q.next()) r.push_back({inteiro(q.value(0)), txt(q.value(1)), txt(q.value(2)), txt(q.value(3))});
    return r;
}

// Adds the checklist items of the order's type and returns a text to show, also when nothing was
// added.
QString TEdicaoOS::CarregarChecklist()
{
    exigirEditavel();
    int n = 0;
    unidade([&] {
        // CarregarChecklistNaOS receives just the order number, so a type picked but not saved has
        // to be in the database before it runs. Pending header edits are therefore saved along
        // with the checklist.
        postarCabecalho(true);
        n = TOSController::CarregarChecklistNaOS(m_dados, m_codigo);
    });
    if (n == 0)
        return QStringLiteral("Nenhum item novo. Cadastre o checklist do Tipo de OS em Configuracoes > Tipos de OS (aba Checklist).");
    return QStringLiteral("%1 item(ns) de checklist carregado(s)!").arg(n);
}

// Stores one answer at once, in its own transaction and without touching the header. Case does not
// matter ("sim" is stored as SIM), an empty answer is stored as NULL, and anything outside the
// three options throws.
void TEdicaoOS::GravarRespostaChecklist(int codigo, const QString& resposta, const QString& observacao)
{
    exigirEditavel();
    const QString r = resposta.trimmed().toUpper();
    if (!r.isEmpty() && r != QLatin1String("SIM") && r != QLatin1String("NAO") && r != QLatin1String("N/A"))
        throw EEdicaoOS(QStringLiteral("Resposta invalida! Use SIM, NAO ou N/A."));
    TransacaoDados t(m_dados.Conexao());
    // The order number in the WHERE keeps a code from another order from being changed through
    // this editor.
    m_dados.Executa(QStringLiteral("UPDATE OS_CHECKLIST_RESP SET RESPOSTA = ?, OBSERVACAO = ? WHERE CODIGO = ? AND FK_OS = ?"),
                    {r.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r), observacao.trimmed().left(200),
                     codigo, m_codigo});
    t.Confirma();
}

// --- Attachments -------------------------------------------------------------------------------

QString TEdicaoOS::PastaAnexos()
{
    // The folder comes from the sales parameters, or is AnexosOS beside the program when that is
    // empty. It is returned with forward slashes and no trailing one, because callers append "/"
    // and a name; a lone "/" is kept.
    QString p = txt(m_dados.Valor(QStringLiteral("SELECT FIRST 1 PATH_ANEXO_OS FROM VENDAS_PARAMETROS")));
    if (p.isEmpty()) p = QDir(m_dados.PastaExe()).filePath(QStringLiteral("AnexosOS"));
    p = QDir::fromNativeSeparators(p);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

QVector<TAnexoOS> TEdicaoOS::Anexos()
{
    QVector<TAnexoOS> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT A.CODIGO, A.DESCRICAO, A.ARQUIVO, A.DATA_HORA, U.LOGIN FROM OS_ANEXO A "
                                                 "LEFT JOIN USUARIOS U ON U.CODIGO = A.FK_USUARIO WHERE A.FK_OS = ? "
                                                 "ORDER BY A.DATA_HORA DESC, A.CODIGO DESC"),
                                  {m_codigo});
    while (q.next()) r.push_back({inteiro(q.value(0)), txt(q.value(1)), txt(q.value(2)), q.value(3).toDateTime(), txt(q.value(4))});
    return r;
}

// Copies the file into the order's own folder and then records it. The file goes first so that a
// row is not stored for a copy that failed. A file of the same name in that folder is replaced.
void TEdicaoOS::AdicionarAnexo(const QString& arquivo)
{
    exigirEditavel();
    const QFileInfo origem(arquivo);
    if (!origem.exists() || !origem.isFile()) throw EEdicaoOS(QStringLiteral("Arquivo nao encontrado: %1").arg(arquivo));
    const QString sub = QStringLiteral("OS_%1").arg(m_codigo);
    const QString pasta = PastaAnexos() + QLatin1Char('/') + sub;
    if (!QDir().mkpath(pasta)) throw EEdicaoOS(QStringLiteral("Nao foi possivel criar a pasta de anexos: %1").arg(pasta));
    const QString destino = pasta + QLatin1Char('/') + origem.fileName();
    // The chosen file may already be the one in the folder. Without this test the removal below
    // would delete it before it could be copied.
    if (QFileInfo(destino).absoluteFilePath() != origem.absoluteFilePath()) {
        // QFile::copy does not overwrite, so the old file has to go first.
        if (QFile::exists(destino)) QFile::remove(destino);
        if (!QFile::copy(origem.absoluteFilePath(), destino))
            throw EEdicaoOS(QStringLiteral("Falha ao copiar o arquivo para: %1").arg(destino));
    }
    unidade([&] {
        postarCabecalho(true);
        // The stored path is relative to the attachments folder, such as "OS_12\foto.jpg", so the
        // folder can move without changing the rows. CaminhoDoAnexo turns the backslash round when
        // reading it.
        m_dados.Executa(QStringLiteral("INSERT INTO OS_ANEXO (CODIGO, FK_OS, DESCRICAO, ARQUIVO, DATA_HORA, FK_USUARIO) "
                                       "VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP, ?)"),
                        {ChaveNova(m_dados, QStringLiteral("OS_ANEXO")), m_codigo, origem.fileName().left(100),
                         (sub + QLatin1Char('\\') + origem.fileName()).left(260),
                         m_dados.idUsuario > 0 ? QVariant(m_dados.idUsuario) : QVariant(QMetaType(QMetaType::Int))});
    });
}

// Resolves a stored attachment to a full path, or returns an empty text with the reason in oMsg.
// The path must lie inside the attachments folder, exist as a file and not be a program or script,
// tested in that order.
QString TEdicaoOS::CaminhoDoAnexo(const TAnexoOS& anexo, QString& oMsg)
{
    oMsg.clear();
    const QString raiz = QDir::cleanPath(QFileInfo(PastaAnexos()).absoluteFilePath());
    QString guardado = anexo.arquivo;
    guardado.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Recognises "C:...", "//server/..." and "/..." by their text and not through QFileInfo, so a
    // Windows path is seen as absolute on other systems as well. The backslashes were turned round
    // above, so one form of each is enough.
    const bool absoluto = (guardado.size() > 1 && guardado.at(1) == QLatin1Char(':')) || guardado.startsWith(QLatin1String("//")) ||
                          guardado.startsWith(QLatin1Char('/'));
    // cleanPath resolves "..", so "OS_12/../../x.pdf" is judged by where it really points and not
    // by how it begins.
    const QString caminho = QDir::cleanPath(absoluto ? guardado : raiz + QLatin1Char('/') + guardado);
    const QFileInfo f(caminho);
    // The canonical path follows symbolic links, so a link inside the folder is judged by its
    // target. It is empty for a missing file, hence the fallback to the plain path.
    QString real = f.exists() ? f.canonicalFilePath() : caminho;
    // The root is resolved in the same way; otherwise a folder that is itself a link would match
    // none of its own files.
    const QString raizReal = QFileInfo(raiz).exists() ? QFileInfo(raiz).canonicalFilePath() : raiz;
    // The added "/" matters: without it "/dados/AnexosOS2/x.pdf" would pass as being inside
    // "/dados/AnexosOS".
    if (!(real.startsWith(raizReal + QLatin1Char('/'), Qt::CaseInsensitive))) {
        oMsg = QStringLiteral("Anexo fora da pasta de anexos da OS: %1\r\nSó arquivos dentro de %2 são abertos.")
                   .arg(QDir::toNativeSeparators(anexo.arquivo), QDir::toNativeSeparators(raiz));
        return {};
    }
    if (!f.exists() || !f.isFile()) {
        oMsg = QStringLiteral("Arquivo nao encontrado: %1").arg(QDir::toNativeSeparators(caminho));
        return {};
    }
    if (executavel(f)) {
        oMsg = QStringLiteral("Por segurança este anexo não é aberto pelo sistema (programa ou script): %1")
                   .arg(f.fileName());
        return {};
    }
    return real;
}

// Reads the attachments again instead of trusting the caller's list. It warns and returns false
// when the path is refused or the program cannot open it; a code no longer listed gives false
// without a message.
bool TEdicaoOS::AbrirAnexo(int codigo)
{
    for (const TAnexoOS& a : Anexos()) {
        if (a.codigo != codigo) continue;
        QString msg;
        const QString caminho = CaminhoDoAnexo(a, msg);
        if (caminho.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Anexos"), msg);
            return false;
        }
        if (!TProgramas::AbrirArquivo(caminho)) {
            TDialogo::Avisar(QStringLiteral("Anexos"), QStringLiteral("Não foi possível abrir: %1").arg(caminho));
            return false;
        }
        return true;
    }
    return false;
}

// Removes the row after a confirmation and leaves the file on disk, as the question tells the
// user. False means the user answered no.
bool TEdicaoOS::ExcluirAnexo(int codigo)
{
    exigirEditavel();
    if (!TDialogo::Confirmar(QStringLiteral("Confirmacao"),
                             QStringLiteral("Excluir o anexo selecionado? (o arquivo fisico e mantido na pasta)")))
        return false;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM OS_ANEXO WHERE CODIGO = ? AND FK_OS = ?"), {codigo, m_codigo});
    t.Confirma();
    return true;
}

// --- Timeline and money ------------------------------------------------------------------------

QVector<TEventoOS> TEdicaoOS::Eventos()
{
    QVector<TEventoOS> r;
    // Ordered by key and not by time, so events written within the same second still appear newest
    // first.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT E.DATA_HORA, E.TIPO, E.DESCRICAO, E.STATUS_DE, E.STATUS_PARA, U.LOGIN "
                                                 "FROM OS_EVENTO E LEFT JOIN USUARIOS U ON U.CODIGO = E.FK_USUARIO "
                                                 "WHERE E.FK_OS = ? ORDER BY E.CODIGO DESC"),
                                  {m_codigo});
    while (q.next())
        r.push_back({q.value(0).toDateTime(), txt(q.value(1)), txt(q.value(2)), txt(q.value(3)), txt(q.value(4)), txt(q.value(5))});
    return r;
}

QVector<TPagamentoOS> TEdicaoOS::Pagamentos()
{
    QVector<TPagamentoOS> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT P.CODIGO, P.DATA, P.HORA, P.TIPO, F.DESCRICAO, P.SITUACAO, "
                                                 "P.OBSERVACAO, P.VALOR, U.LOGIN FROM OS_PAGAMENTO P LEFT JOIN FORMA_PAGAMENTO F "
                                                 "ON F.CODIGO = P.FK_FORMA LEFT JOIN USUARIOS U ON U.CODIGO = P.FK_USUARIO "
                                                 "WHERE P.FK_OS = ? ORDER BY P.CODIGO"),
                                  {m_codigo});
    while (q.next()) {
        TPagamentoOS p;
        p.codigo = inteiro(q.value(0));
        p.data = q.value(1).toDate();
        p.hora = q.value(2).toTime();
        p.tipo = txt(q.value(3));
        p.forma = txt(q.value(4));
        // A payment without a situation is shown as "A", so old or incomplete rows do not appear
        // blank.
        p.situacao = txt(q.value(5)).isEmpty() ? QStringLiteral("A") : txt(q.value(5));
        p.observacao = txt(q.value(6));
        p.valor = Currency::fromVariant(q.value(7));
        p.usuario = txt(q.value(8));
        r.push_back(p);
    }
    return r;
}

QVector<TParcelaOS> TEdicaoOS::Parcelas()
{
    QVector<TParcelaOS> r;
    // Instalments come from the receivables table through FK_OS, in order of due date, with the
    // key deciding between equal dates.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DOC, SITUACAO, DTVENCIMENTO, VALOR, VRECEBIDO, VL_RESTANTE "
                                                 "FROM CRECEBER WHERE FK_OS = ? ORDER BY DTVENCIMENTO, CODIGO"),
                                  {m_codigo});
    while (q.next())
        r.push_back({inteiro(q.value(0)), txt(q.value(1)), txt(q.value(2)), q.value(3).toDate(),
                     Currency::fromVariant(q.value(4)), Currency::fromVariant(q.value(5)), Currency::fromVariant(q.value(6))});
    return r;
}

// --- Items -------------------------------------------------------------------------------------

QVector<TItemOS> TEdicaoOS::Itens(const QString& tipo)
{
    QVector<TItemOS> r;
    QSqlQuery q = m_dados.Executa(kSqlItens + QStringLiteral("WHERE D.FK_OS_MASTER = ? AND TRIM(D.TIPO) = ? ORDER BY D.CODIGO"),
                                  {m_codigo, tipo});
    while (q.next()) r.push_back(lerItem(q));
    return r;
}

// Reads one line fresh from the database; nullopt when it is gone or belongs to another order.
std::optional<TItemOS> TEdicaoOS::Item(int codigo)
{
    QSqlQuery q = m_dados.Executa(kSqlItens + QStringLiteral("WHERE D.CODIGO = ? AND D.FK_OS_MASTER = ?"), {codigo, m_codigo});
    if (!q.next()) return std::nullopt;
    return lerItem(q);
}

// Loads the active products once and keeps them, as the list serves filters and lookups that run
// often. Prices and stock are therefore as of the load until RecarregarProdutos is called. The
// reference points at the member list.
const QVector<TProdutoOS>& TEdicaoOS::Produtos()
{
    if (m_produtosLidos) return m_produtos;
    m_produtos.clear();
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, CODBARRA, REFERENCIA, PR_VENDA, PR_CUSTO, UNIDADE, "
                                                 "LOCALIZACAO, SERVICO, QTD_ATUAL, GRADE, GARANTIA_DIAS FROM PRODUTO "
                                                 "WHERE COALESCE(ATIVO, 'S') <> 'N' ORDER BY DESCRICAO"));
    while (q.next()) {
        TProdutoOS p;
        p.codigo = inteiro(q.value(0));
        p.descricao = txt(q.value(1));
        p.codbarra = txt(q.value(2));
        p.referencia = txt(q.value(3));
        p.preco = Currency::fromVariant(q.value(4));
        p.custo = Currency::fromVariant(q.value(5));
        p.unidade = txt(q.value(6));
        p.localizacao = txt(q.value(7));
        p.servico = txt(q.value(8)).toUpper() == QLatin1String("S");
        p.qtdAtual = Currency::fromVariant(q.value(9));
        p.grade = txt(q.value(10)).toUpper() == QLatin1String("S");
        p.garantiaDias = inteiro(q.value(11));
        m_produtos.push_back(p);
    }
    m_produtosLidos = true;
    return m_produtos;
}

// Drops the list and reads it again at once, so references obtained earlier from Produtos see the
// new contents.
void TEdicaoOS::RecarregarProdutos()
{
    m_produtosLidos = false;
    Produtos();
}

// Looks in the loaded list first and then in the table, where inactive products are found too. The
// separate read is not added to the list.
std::optional<TProdutoOS> TEdicaoOS::Produto(int codigo)
{
    for (const TProdutoOS& p : Produtos())
        if (p.codigo == codigo) return p;
    // a product made meanwhile (the product form) or inactive: read it alone
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, PR_VENDA, SERVICO, GRADE, GARANTIA_DIAS "
                                                 "FROM PRODUTO WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return std::nullopt;
    // Fills fewer fields than Produtos does: barcode, reference, cost, unit, location and stock
    // keep their defaults for a product found this way.
    TProdutoOS p;
    p.codigo = inteiro(q.value(0));
    p.descricao = txt(q.value(1));
    p.preco = Currency::fromVariant(q.value(2));
    p.servico = txt(q.value(3)).toUpper() == QLatin1String("S");
    p.grade = txt(q.value(4)).toUpper() == QLatin1String("S");
    p.garantiaDias = inteiro(q.value(5));
    return p;
}

QVector<TGradeOS> TEdicaoOS::GradeDoProduto(int produto)
{
    QVector<TGradeOS> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DESCRICAO, PRECO FROM PRODUTO_GRADE WHERE FK_PRODUTO = ? ORDER BY DESCRICAO"), {produto});
    while (q.next()) r.push_back({inteiro(q.value(0)), txt(q.value(1)), Currency::fromVariant(q.value(2))});
    return r;
}

// Builds a blank line for a tab without storing it, with quantity 1. GravarItem also calls it just
// for its refusals, so a rule added here applies to saving new lines as well.
TItemOS TEdicaoOS::NovoItem(const QString& aba)
{
    const QString s = Situacao();
    // Tested before exigirEditavel so that invoiced and concluded orders get a message saying what
    // to do about new lines and not the general refusal.
    if (s == QLatin1String("I"))
        throw EEdicaoOS(QStringLiteral("Esta O.S já está FATURADA e não recebe mais itens: o estoque das peças já foi baixado e o "
                                       "faturamento já foi encerrado.\r\n\r\nLance os itens novos em uma nova O.S."));
    if (s == QLatin1String("F"))
        throw EEdicaoOS(QStringLiteral("Esta O.S já está CONCLUÍDA e o estoque das peças já foi baixado.\r\n\r\nPara incluir itens, "
                                       "reabra a O.S pelo botão F3 · Alterar da lista de O.S: a reabertura estorna o estoque e "
                                       "a nova conclusão baixa tudo de novo, item novo incluído."));
    exigirEditavel();
    TItemOS i;
    i.tipo = aba;
    i.qtd = Currency::fromInt(1);
    if (aba == tipoitemos::Servico) {
        // A service starts with the technician of the appointment; 0 means none has been chosen
        // yet.
        const int tec = m_os->Inteiro(QStringLiteral("FK_TECNICO_AGENDA"));
        i.tecnico = tec >= 1 ? tec : 0;
        i.issRetido = QStringLiteral("N");
        const int cliente = m_os->Inteiro(QStringLiteral("FK_CLIENTE"));
        // Services inherit the customer's choice on withheld ISS. If it cannot be read, the
        // failure is logged and the line stays at "N", so the item can still be added.
        if (cliente > 0) {
            try {
                if (txt(m_dados.Valor(QStringLiteral("SELECT RETEM_ISS FROM PESSOA WHERE CODIGO = ?"), {cliente})).toUpper() ==
                    QLatin1String("S"))
                    i.issRetido = QStringLiteral("S");
            } catch (const std::exception&) {
                IgnorarFalha(kModulo, QStringLiteral("ISS retido do cliente %1").arg(cliente));
            }
        }
    }
    return i;
}

// Copies a product into a line in memory; throws when the product does not exist. The quantity is
// left alone and the total follows from it.
void TEdicaoOS::AplicarProduto(TItemOS& item, int produto, const QString& aba)
{
    const auto p = Produto(produto);
    if (!p) throw EEdicaoOS(QStringLiteral("Produto não encontrado!"));
    item.produto = p->codigo;
    item.preco = p->preco;
    item.descricaoProduto = p->descricao;
    // A description already typed is kept, so changing the product does not overwrite it.
    if (item.discriminacao.isEmpty()) item.discriminacao = p->descricao.left(50);
    // On the material tab the line stays material whatever the product is. On the others the
    // product's own flag decides between service and part, so the type may differ from the tab it
    // was added on.
    item.tipo = aba == tipoitemos::Material ? tipoitemos::Material : (p->servico ? tipoitemos::Servico : tipoitemos::Peca);
    item.total = MultiplicaABNT(item.qtd, item.preco);
}

// Sums the lines as stored, so a line still being typed does not count toward the discount limits.
Currency TEdicaoOS::subtotalDoTipo(const QString& tipo)
{
    return Currency::fromVariant(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM OS_DETALHE WHERE FK_OS_MASTER = ? AND TRIM(TIPO) = ?"), {m_codigo, tipo}));
}

// Inserts or updates one line and must run inside the caller's transaction. The total is computed
// here from quantity and price, so whatever the caller left in item.total is replaced. A new line
// receives its key in item.codigo before the commit.
void TEdicaoOS::gravarLinha(TItemOS& item)
{
    item.discriminacao = item.discriminacao.trimmed();
    if (item.discriminacao.isEmpty()) throw EEdicaoOS(QStringLiteral("Informe a Descrição do Produto"));
    item.total = MultiplicaABNT(item.qtd, item.preco);
    if (item.codigo == 0) {
        // Only a new line with no warranty set takes the one of the product. A warranty of 0 given
        // on purpose is a set value and stays 0.
        if (!item.garantiaDias && item.produto > 0) {
            const auto p = Produto(item.produto);
            if (p && p->garantiaDias > 0) item.garantiaDias = p->garantiaDias;
        }
        item.codigo = ChaveNova(m_dados, QStringLiteral("OS_DETALHE"));
        // A new line starts with its stock not taken out. Situation and service dates are not part
        // of the insert; they are written by the update when a service starts or ends.
        m_dados.Executa(
            QStringLiteral("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, DISCRIMINACAO, QTD, PRECO, TOTAL, "
                           "FK_FUNCIONARIO, FK_GRADE, GARANTIA_DIAS, ISS_RETIDO, FK_USUARIO, FK_EMPRESA, ESTOQUE_BAIXADO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
            {item.codigo, m_codigo, item.tipo, item.produto > 0 ? QVariant(item.produto) : QVariant(QMetaType(QMetaType::Int)),
             item.discriminacao.left(50), item.qtd.toVariant(), item.preco.toVariant(), item.total.toVariant(), item.tecnico,
             item.grade, item.garantiaDias ? QVariant(*item.garantiaDias) : QVariant(QMetaType(QMetaType::Int)),
             item.issRetido.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(item.issRetido),
             m_dados.idUsuario > 0 ? QVariant(m_dados.idUsuario) : QVariant(QMetaType(QMetaType::Int)),
             m_dados.idEmpresa > 0 ? QVariant(m_dados.idEmpresa) : QVariant(QMetaType(QMetaType::Int))});
    } else {
        // Overwrites all of the listed columns, so the item passed must be complete, as read by
        // Item, or fields left at their defaults would erase stored ones. ESTOQUE_BAIXADO is left
        // out on purpose of the column list's scope: this update does not change it.
        m_dados.Executa(
            QStringLiteral("UPDATE OS_DETALHE SET TIPO = ?, FK_PRODUTO = ?, DISCRIMINACAO = ?, QTD = ?, PRECO = ?, TOTAL = ?, "
                           "FK_FUNCIONARIO = ?, FK_GRADE = ?, GARANTIA_DIAS = ?, ISS_RETIDO = ?, SITUACAO = ?, DATA_INICIO = ?, "
                           "HORA_INICIO = ?, DATA_TERMINO = ?, HORA_TERMINO = ? WHERE CODIGO = ? AND FK_OS_MASTER = ?"),
            {item.tipo, item.produto > 0 ? QVariant(item.produto) : QVariant(QMetaType(QMetaType::Int)),
             item.discriminacao.left(50), item.qtd.toVariant(), item.preco.toVariant(), item.total.toVariant(), item.tecnico,
             item.grade, item.garantiaDias ? QVariant(*item.garantiaDias) : QVariant(QMetaType(QMetaType::Int)),
             item.issRetido.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(item.issRetido),
             item.situacao.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(item.situacao),
             item.dataInicio.isValid() ? QVariant(item.dataInicio) : QVariant(QMetaType(QMetaType::QDate)),
             item.horaInicio.isValid() ? QVariant(item.horaInicio) : QVariant(QMetaType(QMetaType::QTime)),
             item.dataTermino.isValid() ? QVariant(item.dataTermino) : QVariant(QMetaType(QMetaType::QDate)),
             item.horaTermino.isValid() ? QVariant(item.horaTermino) : QVariant(QMetaType(QMetaType::QTime)), item.codigo,
             m_codigo});
    }
}

// Saves a line, with its fiscal snapshot and the order's totals, in one transaction and returns
// its key. Questions to the user come before the transaction starts, so the order is not locked
// while a window waits.
int TEdicaoOS::GravarItem(TItemOS& item, const TEscolhaGrade& escolherGrade)
{
    if (item.codigo == 0) {
        // The blank item returned is not used; the call matters for the exceptions it throws.
        NovoItem(item.tipo); // the order's refusals of new lines
    } else {
        exigirEditavel();
        const auto antes = Item(item.codigo);
        if (!antes) throw EEdicaoOS(QStringLiteral("Item não encontrado (excluído em outro terminal)."));
        // Once the stock has moved, quantity and product must match what was taken out. Price,
        // description and technician may still change.
        if ((antes->qtd != item.qtd || antes->produto != item.produto) && TOSController::ItemComEstoqueBaixado(m_dados, item.codigo))
            throw EEdicaoOS(QStringLiteral("Item com estoque já baixado: reabra a O.S antes de alterar a quantidade ou trocar o produto."));
    }
    if (item.discriminacao.trimmed().isEmpty()) throw EEdicaoOS(QStringLiteral("Informe a Descrição do Produto"));
    // A product sold by grid asks its variant at every post of its line.
    if (item.produto > 0 && escolherGrade) {
        const auto p = Produto(item.produto);
        if (p && p->grade) {
            // Closing the choice without a variant keeps the grid and the price the line already
            // had; it does not cancel the save.
            if (const auto g = escolherGrade(item.produto); g && g->codigo > 0) {
                item.grade = g->codigo;
                item.preco = g->preco;
            }
        }
    }
    // gravarLinha sets the new key before the commit. If the unit fails, the old value is put
    // back, so a second attempt inserts the line again instead of updating a row that was rolled
    // back.
    const int anterior = item.codigo;
    try {
        unidade([&] {
            // The order of the steps matters: the header first, for its lock and conflict check,
            // then the line, then the snapshot, which needs the line's key, and the totals last,
            // since they are summed from the stored lines.
            postarCabecalho(true);
            gravarLinha(item);
            TOSFaturamento::SnapshotFiscalItem(m_dados, item.codigo);
            TPontosDeFalha::Passar("os.edicao.item");
            atualizarTotaisNoBanco();
        });
    } catch (...) {
        item.codigo = anterior;
        throw;
    }
    return item.codigo;
}

// Deletes a line and updates the totals in one unit. A line whose stock was taken out is refused,
// because removing it would leave that movement without its line.
void TEdicaoOS::ExcluirItem(int codigo)
{
    exigirEditavel();
    if (TOSController::ItemComEstoqueBaixado(m_dados, codigo))
        throw EEdicaoOS(QStringLiteral("Item com estoque baixado: reabra a OS antes de excluir o item."));
    unidade([&] {
        postarCabecalho(true);
        m_dados.Executa(QStringLiteral("DELETE FROM OS_DETALHE WHERE CODIGO = ? AND FK_OS_MASTER = ?"), {codigo, m_codigo});
        atualizarTotaisNoBanco();
    });
}

// Adds a line from a typed or scanned barcode, with an optional quantity before an asterisk:
// "3*789" adds three of barcode 789. It goes through GravarItem, so the refusals and the grid
// question apply here too.
int TEdicaoOS::IncluirProdutoPorCodigo(const QString& texto, const QString& aba, const TEscolhaGrade& escolherGrade)
{
    QString barra = texto.trimmed();
    Currency qtd = Currency::fromInt(1);
    const int estrela = barra.indexOf(QLatin1Char('*'));
    if (estrela >= 0) {
        QString q = barra.left(estrela).trimmed();
        barra = barra.mid(estrela + 1).trimmed();
        // Quantities follow Brazilian notation: in "1.500,5" the dot is removed and the comma
        // becomes the decimal point, giving 1500.5. A quantity that is unreadable, zero or
        // negative is ignored and 1 is used.
        q.remove(QLatin1Char('.'));
        if (const auto v = Currency::parse(q.replace(QLatin1Char(','), QLatin1Char('.'))); v && *v > Currency()) qtd = *v;
    }
    if (barra.isEmpty()) throw EEdicaoOS(QStringLiteral("Produto não encontrado!"));
    const int produto = inteiro(m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE CODBARRA = ?"), {barra}));
    if (produto <= 0) throw EEdicaoOS(QStringLiteral("Produto não encontrado!"));
    const auto p = Produto(produto);
    if (!p) throw EEdicaoOS(QStringLiteral("Produto não encontrado!"));
    // Unlike AplicarProduto, which lets the product set the type, this path refuses a product on
    // the wrong tab, so the line's type can simply be the tab's.
    if (aba == tipoitemos::Servico && !p->servico)
        throw EEdicaoOS(QStringLiteral("Este código é um PRODUTO/PEÇA - não entra na aba Serviços.\r\nInsira pela aba Peças, ou marque "
                                       "o cadastro como Serviço (aba Serviço/NFS-e do produto)."));
    if (aba != tipoitemos::Servico && p->servico)
        throw EEdicaoOS(QStringLiteral("Este código é um SERVIÇO - não entra nas abas Peças/Material.\r\nInsira pela aba Serviços."));
    TItemOS i = NovoItem(aba);
    i.tipo = aba;
    i.produto = produto;
    // The description found by barcode comes first, as it may differ from the product's own; the
    // product's is used when it is empty.
    i.discriminacao = m_dados.BuscaDescricaoProdutoBarra(barra).trimmed().left(50);
    if (i.discriminacao.isEmpty()) i.discriminacao = p->descricao.left(50);
    i.qtd = qtd;
    i.preco = p->preco;
    return GravarItem(i, escolherGrade);
}

// Finds the product for text typed on a tab, or 0 when nothing fits. Text of digits alone must
// equal the code: "12" finds product 12 and not 120. Other text may occur anywhere in the
// description, and the first match in alphabetical order wins.
int TEdicaoOS::ProdutoDoFiltro(const QString& buffer, const QString& aba)
{
    const QString b = buffer.trimmed().toUpper();
    if (b.isEmpty()) return 0;
    bool digitos = true;
    for (const QChar c : b)
        if (!c.isDigit()) digitos = false;
    for (const TProdutoOS& p : Produtos()) {
        // The services tab sees only services and the other tabs only products that are not
        // services.
        if ((aba == tipoitemos::Servico) != p.servico) continue;
        if (digitos ? QString::number(p.codigo) == b : p.descricao.toUpper().contains(b)) return p.codigo > 0 ? p.codigo : 0;
    }
    return 0;
}

// --- Totals and discounts ----------------------------------------------------------------------

void TEdicaoOS::AtualizarTotais()
{
    // Changes the header edit in memory and opens one if needed; writing it is up to the caller.
    // This is why Abrir cancels the edit when nothing differs.
    if (!m_os->EmEdicao()) m_os->Editar();
    // SUBTOTAL sums every line, whatever its type, while the other three sums split by P, S and M.
    // The COALESCE turns an order without lines into zeros.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0), COALESCE(SUM(CASE WHEN TRIM(TIPO) = 'P' THEN TOTAL END), 0), "
                       "COALESCE(SUM(CASE WHEN TRIM(TIPO) = 'S' THEN TOTAL END), 0), "
                       "COALESCE(SUM(CASE WHEN TRIM(TIPO) = 'M' THEN TOTAL END), 0) FROM OS_DETALHE WHERE FK_OS_MASTER = ?"),
        {m_codigo});
    Currency sub, pecas, servicos, materiais;
    if (q.next()) {
        sub = ArredondaABNT(Currency::fromVariant(q.value(0)));
        pecas = ArredondaABNT(Currency::fromVariant(q.value(1)));
        servicos = ArredondaABNT(Currency::fromVariant(q.value(2)));
        materiais = ArredondaABNT(Currency::fromVariant(q.value(3)));
    }
    // A net total does not go below zero. If lines were removed and the parts come to 80 with a
    // discount of 100 still set, the result is 0 and not -20.
    auto liquido = [](Currency s, Currency d) {
        const Currency v = ArredondaABNT(s - d);
        return v < Currency() ? Currency() : v;
    };
    // The discount amounts are used, not the percentages. Parts of 200 less 20 and services of 100
    // without discount give 180 and 100: TOTAL_GERAL becomes 280 while SUBTOTAL stays at 300.
    const Currency tp = liquido(pecas, m_os->Moeda(QStringLiteral("VL_DESC_PECAS")));
    const Currency ts = liquido(servicos, m_os->Moeda(QStringLiteral("VL_DESC_SERVICOS")));
    const Currency tm = liquido(materiais, m_os->Moeda(QStringLiteral("VL_DESC_MATERIAIS")));
    // Fields that already hold the value are not set again, so they do not enter the list of
    // changed columns that is written.
    auto define = [this](const char* c, Currency v) {
        if (!mesmoValor(m_os->Campo(QString::fromLatin1(c)), v.toVariant())) m_os->Define(QString::fromLatin1(c), v);
    };
    define("SUBTOTAL", sub);
    define("SUBTOTAL_PECAS", pecas);
    define("SUBTOTAL_SERVICOS", servicos);
    define("SUBTOTAL_MATERIAIS", materiais);
    define("TOTAL_PRODUTOS", tp);
    define("TOTAL_SERVICOS", ts);
    define("TOTAL_MATERIAIS", tm);
    define("TOTAL_GERAL", ArredondaABNT(tp + ts + tm));
}

// Recomputes and posts the header without lock or comparison, so it belongs after postarCabecalho
// inside the same unidade.
void TEdicaoOS::atualizarTotaisNoBanco()
{
    AtualizarTotais();
    m_os->Postar();
}

// Sets the discount of one line type by percentage, from 0 to 100, and derives the amount: 10% of
// 250 is 25. It stays in the header edit until the header is posted.
void TEdicaoOS::DefinirDescontoPercentual(const QString& tipo, Currency percentual)
{
    exigirEditavel();
    const TColunasDesconto c = colunasDesconto(tipo);
    if (percentual < Currency()) throw EEdicaoOS(QStringLiteral("O desconto de %1 não pode ser negativo.").arg(nomeDoTipo(tipo)));
    if (percentual > Currency::fromInt(100))
        throw EEdicaoOS(QStringLiteral("O desconto de %1 não pode passar de 100%% (informado %2%%).")
                            .arg(nomeDoTipo(tipo), MoedaBr(percentual)));
    m_os->Editar();
    const Currency sub = subtotalDoTipo(tipo);
    m_os->Define(c.perc, percentual);
    m_os->Define(c.valor, MultiplicaDivideABNT(sub, percentual, Currency::fromInt(100)));
    AtualizarTotais();
}

// The reverse of DefinirDescontoPercentual: the amount is given and the percentage derived, so 25
// on a subtotal of 200 gives 12.5%. The amount may equal the subtotal but not exceed it.
void TEdicaoOS::DefinirDescontoValor(const QString& tipo, Currency valor)
{
    exigirEditavel();
    const TColunasDesconto c = colunasDesconto(tipo);
    if (valor < Currency()) throw EEdicaoOS(QStringLiteral("O desconto de %1 não pode ser negativo.").arg(nomeDoTipo(tipo)));
    const Currency sub = subtotalDoTipo(tipo);
    if (valor > sub)
        throw EEdicaoOS(QStringLiteral("O desconto de %1 (R$ %2) passa do subtotal de %1 (R$ %3).")
                            .arg(nomeDoTipo(tipo), MoedaBr(valor), MoedaBr(sub)));
    m_os->Editar();
    m_os->Define(c.valor, ArredondaABNT(valor));
    // An empty type has subtotal 0; the limit above then leaves 0 as the one amount accepted, and
    // this test avoids dividing by zero.
    m_os->Define(c.perc, sub > Currency() ? MultiplicaDivideABNT(valor, Currency::fromInt(100), sub) : Currency());
    AtualizarTotais();
}

// --- Services and hours ------------------------------------------------------------------------

QString TEdicaoOS::descricaoEvento(const TItemOS& item) const
{
    // Names the line in the timeline by its product, then by its stored name, and finally by its
    // key, so an event always says which line it was about.
    QString d = item.descricaoProduto.trimmed();
    if (d.isEmpty()) d = item.nome.trimmed();
    if (d.isEmpty()) d = QStringLiteral("item %1").arg(item.codigo);
    return d.left(120);
}

// Starts the clock for the line's technician, inside the unit of the service being started. A line
// without a technician records no hours.
void TEdicaoOS::abrirApontamento(const TItemOS& item)
{
    if (item.tecnico <= 0) return;
    const QVariant aberto = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM OS_TECNICO WHERE FK_OS = ? AND FK_PESSOA = ? AND DATA_FIM IS NULL"),
        {m_codigo, item.tecnico});
    // A technician has at most one running entry per order through this method: starting a second
    // service while one is open adds no further entry, so the same minutes are not counted twice.
    if (aberto.isValid()) return;
    const QDateTime agora = TAmbiente::Atual().Agora();
    QString desc = item.descricaoProduto.trimmed();
    if (desc.isEmpty()) desc = item.nome.trimmed();
    m_dados.Executa(QStringLiteral("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA, DATA_INICIO, HORA_INICIO, OBSERVACAO) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {ChaveNova(m_dados, QStringLiteral("OS_TECNICO")), m_codigo, item.tecnico, agora.date(),
                     QTime(agora.time().hour(), agora.time().minute(), agora.time().second()),
                     (QStringLiteral("Serviço: ") + desc).left(100)});
}

// Stops the technician's most recent open entry on this order and stores the hours. When none is
// open, for instance because it was closed by hand, nothing happens.
void TEdicaoOS::fecharApontamento(const TItemOS& item)
{
    if (item.tecnico <= 0) return;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, DATA_INICIO, HORA_INICIO FROM OS_TECNICO WHERE FK_OS = ? "
                                                 "AND FK_PESSOA = ? AND DATA_FIM IS NULL ORDER BY CODIGO DESC"),
                                  {m_codigo, item.tecnico});
    if (!q.next()) return;
    const int codigo = inteiro(q.value(0));
    const QDateTime inicio(q.value(1).toDate(), q.value(2).toTime());
    q.finish();
    const QDateTime agora = TAmbiente::Atual().Agora();
    const QDateTime fim(agora.date(), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    // A start that is missing, or later than now because a clock was changed, counts as zero time
    // instead of giving negative hours.
    qint64 seg = inicio.isValid() ? inicio.secsTo(fim) : 0;
    if (seg < 0) seg = 0;
    // Seconds become decimal hours: 5400 seconds are 1.5, which FormatarHoras shows as 01:30.
    const Currency horas = DivideABNT(Currency::fromInt(seg), Currency::fromInt(3600));
    m_dados.Executa(QStringLiteral("UPDATE OS_TECNICO SET DATA_FIM = ?, HORA_FIM = ?, HORAS = ? WHERE CODIGO = ?"),
                    {fim.date(), fim.time(), horas.toVariant(), codigo});
}

// Starts a service line, or restarts a finished one, after a confirmation. False means nothing was
// changed: not a service, no technician, already running, or the user answered no.
bool TEdicaoOS::IniciarServico(int codigo)
{
    exigirEditavel();
    auto item = Item(codigo);
    // Parts and materials, and lines deleted meanwhile, are passed over without a message.
    if (!item || item->tipo != tipoitemos::Servico) return false;
    if (item->tecnico <= 0) {
        TDialogo::Avisar(QStringLiteral("Iniciar serviço"),
                         QStringLiteral("Escolha o TÉCNICO da linha antes de iniciar o serviço.\r\nÉ ele quem aponta as horas e "
                                        "recebe a comissão · preencha a coluna Técnico do grid."));
        return false;
    }
    if (item->situacao == QLatin1String("A")) return false;
    // On a line, situation "A" means running and "F" finished; these are separate from the order's
    // own codes in Situacao.
    const bool reiniciar = item->situacao == QLatin1String("F");
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             reiniciar ? QStringLiteral("Tem certeza que Reiniciar Serviço?") : QStringLiteral("Tem certeza que Iniciar Serviço?")))
        return false;
    const QDateTime agora = TAmbiente::Atual().Agora();
    // Line, timeline event and hours entry are stored together, so a service does not show as
    // running without its clock or its record.
    unidade([&] {
        postarCabecalho(true);
        item->situacao = QStringLiteral("A");
        // A restart keeps the first start date and time; the new period of work appears in
        // OS_TECNICO through its own entry.
        if (!reiniciar) {
            item->dataInicio = agora.date();
            item->horaInicio = QTime(agora.time().hour(), agora.time().minute(), agora.time().second());
        }
        gravarLinha(*item);
        TOSController::GravarEvento(m_dados, m_codigo, QStringLiteral("SERVICO"),
                                    (reiniciar ? QStringLiteral("Serviço reiniciado: ") : QStringLiteral("Serviço iniciado: ")) +
                                        descricaoEvento(*item));
        abrirApontamento(*item);
    });
    TDialogo::Informar(QStringLiteral("Confirmação"),
                       reiniciar ? QStringLiteral("Serviço Reiniciado com Sucesso!") : QStringLiteral("Serviço Iniciado com Sucesso!"));
    return true;
}

// Finishes a running service and closes its hours entry in the same unit. False means nothing was
// changed.
bool TEdicaoOS::FinalizarServico(int codigo)
{
    exigirEditavel();
    auto item = Item(codigo);
    if (!item || item->tipo != tipoitemos::Servico || item->situacao != QLatin1String("A")) return false;
    // IniciarServico requires a technician, but one may have been removed since. Finishing is then
    // still possible after a second question, and no hours are closed.
    if (item->tecnico <= 0 &&
        !TDialogo::Confirmar(QStringLiteral("Técnico"),
                             QStringLiteral("Este serviço está SEM TÉCNICO e não vai gerar comissão.\r\nFinalizar mesmo assim? "
                                            "(Não = voltar e escolher na coluna Técnico)")))
        return false;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que Finalizar Serviço?"))) return false;
    const QDateTime agora = TAmbiente::Atual().Agora();
    unidade([&] {
        postarCabecalho(true);
        item->situacao = QStringLiteral("F");
        item->dataTermino = agora.date();
        item->horaTermino = QTime(agora.time().hour(), agora.time().minute(), agora.time().second());
        gravarLinha(*item);
        TOSController::GravarEvento(m_dados, m_codigo, QStringLiteral("SERVICO"),
                                    QStringLiteral("Serviço finalizado: ") + descricaoEvento(*item));
        fecharApontamento(*item);
    });
    TDialogo::Informar(QStringLiteral("Confirmação"), QStringLiteral("Serviço Finalizado com Sucesso!"));
    return true;
}

QVector<TApontamentoOS> TEdicaoOS::Apontamentos()
{
    QVector<TApontamentoOS> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT T.CODIGO, T.FK_PESSOA, P.FANTASIA, T.DATA_INICIO, T.HORA_INICIO, "
                                                 "T.DATA_FIM, T.HORA_FIM, T.HORAS, T.OBSERVACAO FROM OS_TECNICO T "
                                                 "LEFT JOIN PESSOA P ON P.CODIGO = T.FK_PESSOA WHERE T.FK_OS = ? ORDER BY T.CODIGO"),
                                  {m_codigo});
    while (q.next()) {
        TApontamentoOS a;
        a.codigo = inteiro(q.value(0));
        a.pessoa = inteiro(q.value(1));
        a.tecnico = txt(q.value(2));
        a.dataInicio = q.value(3).toDate();
        a.horaInicio = q.value(4).toTime();
        a.dataFim = q.value(5).toDate();
        a.horaFim = q.value(6).toTime();
        // Hours stay unset when null, so an entry still running can be told apart from one of zero
        // hours.
        if (!q.value(7).isNull()) a.horas = Currency::fromVariant(q.value(7));
        a.observacao = txt(q.value(8));
        r.push_back(a);
    }
    return r;
}

// Stores an hours entry typed by hand, new when codigo is 0, in its own transaction and without
// posting the header. The computed hours and the new key are written back into the argument.
int TEdicaoOS::GravarApontamento(TApontamentoOS& a)
{
    exigirEditavel();
    if (a.pessoa < 1) throw EEdicaoOS(QStringLiteral("Informe o codigo do tecnico (cadastro de Pessoas com a flag Tecnico)!"));
    // With both ends complete, the hours are computed and replace what was typed: 08:00 to 09:30
    // gives 1.5. If an end is missing, or is not later than the start, the hours typed are kept.
    if (a.dataInicio.isValid() && a.horaInicio.isValid() && a.dataFim.isValid() && a.horaFim.isValid()) {
        const qint64 seg = QDateTime(a.dataInicio, a.horaInicio).secsTo(QDateTime(a.dataFim, a.horaFim));
        if (seg > 0) a.horas = DivideABNT(Currency::fromInt(seg), Currency::fromInt(3600));
    }
    // Gives an invalid date or time as a null of the right type, so an open entry is stored with
    // no end rather than with an unusable value.
    auto nulo = [](bool ok, const QVariant& v, QMetaType::Type t) { return ok ? v : QVariant(QMetaType(t)); };
    const QVariantList valores{a.pessoa,
                               nulo(a.dataInicio.isValid(), a.dataInicio, QMetaType::QDate),
                               nulo(a.horaInicio.isValid(), a.horaInicio, QMetaType::QTime),
                               nulo(a.dataFim.isValid(), a.dataFim, QMetaType::QDate),
                               nulo(a.horaFim.isValid(), a.horaFim, QMetaType::QTime),
                               a.horas ? a.horas->roundCents().toVariant() : QVariant(QMetaType(QMetaType::QString)),
                               a.observacao.trimmed().left(200)};
    TransacaoDados t(m_dados.Conexao());
    if (a.codigo == 0) {
        a.codigo = ChaveNova(m_dados, QStringLiteral("OS_TECNICO"));
        QVariantList v{a.codigo, m_codigo};
        v << valores;
        m_dados.Executa(QStringLiteral("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA, DATA_INICIO, HORA_INICIO, DATA_FIM, HORA_FIM, "
                                       "HORAS, OBSERVACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        v);
    } else {
        QVariantList v = valores;
        // The two keys go last because they belong to the WHERE; in the insert above they come
        // first, as the column list begins with them.
        v << a.codigo << m_codigo;
        m_dados.Executa(QStringLiteral("UPDATE OS_TECNICO SET FK_PESSOA = ?, DATA_INICIO = ?, HORA_INICIO = ?, DATA_FIM = ?, "
                                       "HORA_FIM = ?, HORAS = ?, OBSERVACAO = ? WHERE CODIGO = ? AND FK_OS = ?"),
                        v);
    }
    t.Confirma();
    return a.codigo;
}

void TEdicaoOS::ExcluirApontamento(int codigo)
{
    exigirEditavel();
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM OS_TECNICO WHERE CODIGO = ? AND FK_OS = ?"), {codigo, m_codigo});
    t.Confirma();
}

// Reads hours in three forms: "1:30", "130" and "1,5" all give 1.5. Empty text gives nullopt,
// meaning no hours, while negative or unreadable text throws.
std::optional<Currency> TEdicaoOS::HorasDigitadas(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression hm(QStringLiteral("^(\\d+):(\\d{2})$"));
    if (const auto m = hm.match(t); m.hasMatch()) {
        const int h = m.captured(1).toInt(), mi = m.captured(2).toInt();
        if (mi > 59) throw EEdicaoOS(QStringLiteral("Horas inválidas: %1").arg(t));
        return ArredondaABNT(Currency::fromInt(h) + DivideABNT(Currency::fromInt(mi), Currency::fromInt(60), 4));
    }
    // Three or more digits are hours and minutes together, as in HoraDigitada, but the hours have
    // no upper limit. One or two digits skip this and are plain hours: "13" is 13 hours, not 13
    // minutes.
    static const QRegularExpression digitos(QStringLiteral("^\\d{3,}$"));
    if (digitos.match(t).hasMatch()) {
        const int h = t.left(t.size() - 2).toInt(), mi = t.right(2).toInt();
        if (mi > 59) throw EEdicaoOS(QStringLiteral("Horas inválidas: %1").arg(t));
        return ArredondaABNT(Currency::fromInt(h) + DivideABNT(Currency::fromInt(mi), Currency::fromInt(60), 4));
    }
    // What is left is a decimal number with comma or dot: "1,5" is one and a half hours, not one
    // hour and five minutes.
    QString n = t;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = Currency::parse(n);
    if (!v || *v < Currency()) throw EEdicaoOS(QStringLiteral("Horas inválidas: %1").arg(t));
    return *v;
}

// Shows decimal hours as hours and minutes. The raw value is the amount times kScale, so half the
// scale is added before dividing to round to the nearest minute: 1.33 x 60 = 79.8 becomes 80
// minutes, shown as 01:20.
QString TEdicaoOS::FormatarHoras(Currency horas)
{
    // total minutes, rounded
    const int64_t minutos = (horas.raw() * 60 + (horas.raw() >= 0 ? Currency::kScale / 2 : -Currency::kScale / 2)) / Currency::kScale;
    return QString::asprintf("%.2d:%.2d", int(minutos / 60), int(minutos % 60));
}

// Builds the one-line forecast of commissions, with the sum and the share of each technician. It
// is for display only, so a failure is logged and gives an empty text.
QString TEdicaoOS::TextoPreviaComissao()
{
    try {
        const Currency sub = m_os->Moeda(QStringLiteral("SUBTOTAL_SERVICOS"));
        const Currency tot = m_os->Moeda(QStringLiteral("TOTAL_SERVICOS"));
        // Groups the service lines by technician. The name and rate go through MAX because they
        // are not in the GROUP BY; each group has one person, so MAX simply returns that person's
        // value. Lines without a technician are left out.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT D.FK_FUNCIONARIO, MAX(P.FANTASIA), MAX(P.COMISSAO_PADRAO), "
                           "SUM(COALESCE(D.TOTAL, D.QTD * D.PRECO)) FROM OS_DETALHE D LEFT JOIN PESSOA P ON P.CODIGO = D.FK_FUNCIONARIO "
                           "WHERE D.FK_OS_MASTER = ? AND TRIM(D.TIPO) = 'S' AND D.FK_FUNCIONARIO > 0 GROUP BY D.FK_FUNCIONARIO "
                           "ORDER BY D.FK_FUNCIONARIO"),
            {m_codigo});
        Currency soma;
        QStringList partes;
        while (q.next()) {
            const Currency base = Currency::fromVariant(q.value(3));
            if (base <= Currency()) continue;
            // The service totals before and after discount are passed with the technician's base,
            // which is summed from lines that do not show the discount. They come from the header
            // in memory, so a discount not yet saved already counts.
            const Currency c = TOSController::ComissaoPrevista(base, Currency::fromVariant(q.value(2)), sub, tot);
            soma += c;
            partes << QStringLiteral("%1: R$ %2").arg(txt(q.value(1)), moeda(c));
        }
        if (partes.isEmpty()) return QStringLiteral("Comissão prevista: (nenhum serviço com técnico atribuído)");
        return QStringLiteral("Comissão prevista na conclusão: R$ %1   |   %2").arg(moeda(soma), partes.join(QStringLiteral("   ")));
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("prévia de comissão da OS %1").arg(m_codigo));
        return {};
    }
}

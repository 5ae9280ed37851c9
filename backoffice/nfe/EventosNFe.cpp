/*
 * Carries out what happens to an NF-e after it is issued: cancelling, correction letters, voiding
 * of number ranges and recovery of the status held by SEFAZ. The actions check the user's rights
 * and the input, talk to SEFAZ through the TdmNFe that modulo() picks, and write the result to the
 * database afterwards in a transaction. The reply and the local write are handled apart, since a
 * reply from SEFAZ cannot be undone by a database failure. Cancelar and Recuperar share
 * aplicarCancelamento, so a cancellation has the same local effects by either way. Failures are
 * logged, sent through canal and shown to the user.
 */
#include "backoffice/nfe/EventosNFe.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeInutilizacao.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("NFe");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Null becomes an empty string and surrounding blanks go, so a padded status column can be
// compared with "1" or "2" directly.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

// Decides whether the reply to a cancellation request counts as accepted. 135 belongs to this list
// only: the queries of a document's own status test 101, 151 and 155.
bool cancelamentoHomologado(int cStat)
{
    return cStat == 101 || cStat == 151 || cStat == 155 || cStat == 135;
}

} // namespace

// A snapshot of the NFE_MASTER columns the events need, filled by ler. It does not follow later
// changes, which is why aplicarCancelamento reads the status again.
struct TEventosNFe::TNota
{
    int codigo = 0;
    int empresa = 0;
    int numero = 0;
    int venda = 0;
    QString serie, situacao, chave, xml, movimento;
    QDate emissao;
    Currency tribFed, tribEst, tribMun;
    // False means no row had that code; the other fields then keep their defaults and must not be
    // used.
    bool existe = false;
};

TEventosNFe::TEventosNFe(TDados& dados, TDMEstoque& estoque) : m_dados(dados), m_estoque(estoque), m_canal(dados)
{
    Sistema = TDialogo::TituloAplicacao();
}

// Defined here, where TdmNFe is a complete type, so the module owned by m_dmProprio can be
// destroyed.
TEventosNFe::~TEventosNFe() = default;

// Picks the module in a fixed order: the one set in m_dm, then the global dmNFe, and last one of
// its own, created on first need and reused afterwards. The global one serves only when it works
// on the same TDados object; otherwise the note would be handled through another database object.
TdmNFe& TEventosNFe::modulo()
{
    if (m_dm) return *m_dm;
    if (dmNFe && &dmNFe->Dados() == &m_dados) return *dmNFe;
    if (!m_dmProprio) m_dmProprio = std::make_unique<TdmNFe>(nullptr, &m_dados);
    return *m_dmProprio;
}

TEventosNFe::TNota TEventosNFe::ler(int nfe)
{
    TNota n;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, FKEMPRESA, NUMERO, SERIE, SITUACAO, CHAVE, XML, FKVENDA, MOVIMENTO, "
                       "DATA_EMISSAO, TRIB_FED, TRIB_EST, TRIB_MUN FROM NFE_MASTER WHERE CODIGO = ?"),
        {nfe});
    if (!q.next()) return n;
    n.existe = true;
    n.codigo = inteiro(q.value(0));
    n.empresa = inteiro(q.value(1));
    n.numero = inteiro(q.value(2));
    n.serie = texto(q.value(3));
    n.situacao = texto(q.value(4));
    n.chave = texto(q.value(5));
    // The XML is kept exactly as stored, without the trimming applied to the other texts.
    n.xml = q.value(6).isNull() ? QString() : q.value(6).toString();
    n.venda = inteiro(q.value(7));
    // Upper case here lets aplicarCancelamento compare the movement with "E" and "S" alone.
    n.movimento = texto(q.value(8)).toUpper();
    n.emissao = q.value(9).toDate();
    n.tribFed = Currency::fromVariant(q.value(10));
    n.tribEst = Currency::fromVariant(q.value(11));
    n.tribMun = Currency::fromVariant(q.value(12));
    return n;
}

// Passes an error on to the message channel with the application title in Sistema, so the receiver
// can tell where it came from.
void TEventosNFe::canal(const QString& origem, const QString& mensagem)
{
    m_canal.LogTelegramBot(origem, mensagem, Sistema);
}

// True when at least one installment of the note is in a situation other than 'A'. A null
// situation counts as altered, because COALESCE turns it into an empty text. Without such a row
// Valor gives an invalid QVariant, which is the "no" answer.
bool TEventosNFe::ParcelasAlteradas(int nfe)
{
    return m_dados
        .Valor(QStringLiteral("SELECT FIRST 1 1 FROM CRECEBER WHERE FK_NFE = ? AND "
                              "COALESCE(TRIM(SITUACAO), '') <> 'A'"),
               {nfe})
        .isValid();
}

// --- F4 ------------------------------------------------------------------------------------------

TResultadoCancelamentoNFe TEventosNFe::Cancelar(int nfe)
{
    const QString titulo = QStringLiteral("Cancelamento");
    if (!m_direitos.excluir) return TResultadoCancelamentoNFe::Nada;
    const TNota n = ler(nfe);
    if (!n.existe) return TResultadoCancelamentoNFe::Nada;
    // Checked before either path, since both would otherwise act on a note whose installments have
    // already changed.
    if (ParcelasAlteradas(nfe)) {
        TDialogo::Avisar(u("Atenção"), u("Existem parcelas com situação alterada!"));
        return TResultadoCancelamentoNFe::Nada;
    }
    if (n.situacao == QLatin1String("1")) {
        if (!TDialogo::Confirmar(u("Confirmação"),
                                 u("Confirma a Exclusão da Nota (") + QString::number(n.numero) + QStringLiteral(") ?")))
            return TResultadoCancelamentoNFe::Nada;
        // The module decides whether an open note is excluded, has its number voided or stays
        // open; here the answer is only translated for the caller.
        switch (modulo().ExcluirNotaAberta(n.codigo, n.empresa, n.serie, n.numero, n.emissao)) {
        case TExclusaoNotaAberta::enExcluida: return TResultadoCancelamentoNFe::Excluida;
        case TExclusaoNotaAberta::enInutilizada: return TResultadoCancelamentoNFe::Inutilizada;
        case TExclusaoNotaAberta::enMantidaAberta: return TResultadoCancelamentoNFe::MantidaAberta;
        }
        // Reached only by a value outside the cases above, and treated as if the note had stayed
        // open.
        return TResultadoCancelamentoNFe::MantidaAberta;
    }
    if (n.situacao != QLatin1String("2")) {
        TDialogo::Avisar(titulo, u("Somente uma NF-e transmitida (autorizada) pode ser cancelada."));
        return TResultadoCancelamentoNFe::Nada;
    }
    const std::optional<QString> digitada = ServicoDialogo::Atual().PedirTexto(
        titulo, QStringLiteral("Justificativa do Cancelamento"), QString(), {}, {});
    // No answer from the prompt becomes an empty text, so it ends in the length check below. The
    // length is taken after trimming, so blanks at the ends do not count; 15 characters are
    // enough.
    const QString justificativa = digitada ? digitada->trimmed() : QString();
    if (justificativa.size() < 15) {
        TDialogo::Avisar(titulo, QStringLiteral("Justificativa de cancelamento deve ter mais de 15 caracteres!"));
        return TResultadoCancelamentoNFe::Nada;
    }

    TdmNFe& dm = modulo();
    TRespostaSefazNFe r;
    try {
        // From here SEFAZ is involved but nothing has been written locally, so an exception in the
        // sending or in the query below can simply end with Nada.
        r = dm.EnviarCancelamento(n.xml, justificativa, QStringLiteral("NFe"));
        if (!cancelamentoHomologado(r.cStat)) {
            // The event was not registered now (already cancelled, for one): the document's own
            // status says whether it is cancelled.
            const TRespostaSefazNFe c = dm.ConsultarDocumento(n.xml, QStringLiteral("NFe"));
            // When the document proves to be cancelled already, its status replaces the refused
            // one and the code goes on to write the cancellation. For example, a refused request
            // followed by a query answering 101 leaves r.cStat at 101, which passes the test
            // below. The XML of the first reply stays if the query brings none.
            if (c.cStat == 101 || c.cStat == 151 || c.cStat == 155) {
                r.cStat = c.cStat;
                if (!c.xml.isEmpty()) r.xml = c.xml;
            }
        }
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("cancelamento de NF-e"), erro);
        canal(QStringLiteral("TfrmConsNFe.btnCancelar"), erro);
        TDialogo::Erro(titulo, erro + QStringLiteral("\r\n") + dm.FiscNFe.WebServices().EnvEvento().xMotivo());
        return TResultadoCancelamentoNFe::Nada;
    }
    if (!cancelamentoHomologado(r.cStat)) {
        TLog::Aviso(kModulo, QStringLiteral("cancelamento recusado"),
                    QStringLiteral("NF-e %1: %2-%3").arg(n.numero).arg(r.cStat).arg(r.motivo));
        TDialogo::Avisar(titulo, r.motivo.isEmpty() ? QStringLiteral("Status: %1").arg(r.cStat) : r.motivo);
        return TResultadoCancelamentoNFe::Nada;
    }
    // A separate try, because SEFAZ has already accepted the cancellation. A failure here must not
    // look like a refusal: NaoGravada tells the caller that the local note is behind, and
    // Recuperar can write it later.
    try {
        aplicarCancelamento(n, r.xml, justificativa);
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("cancelamento homologado nao gravado"),
                   QStringLiteral("NF-e %1: %2").arg(n.numero).arg(erro));
        canal(QStringLiteral("TfrmConsNFe.btnCancelar"), QStringLiteral("Cancelamento homologado e nao gravado: ") + erro);
        TDialogo::Erro(titulo, u("A SEFAZ homologou o cancelamento, mas a gravação falhou e nada foi alterado "
                                 "(nota, venda, estoque e parcelas):\r\n") +
                                   erro + u("\r\n\r\nUse \"F6 | Recuperar\" na aba Transmitida para gravar o "
                                            "cancelamento."));
        return TResultadoCancelamentoNFe::NaoGravada;
    }
    TLog::Info(kModulo, QStringLiteral("NF-e cancelada"), QStringLiteral("numero %1 serie %2").arg(n.numero).arg(n.serie));
    TDialogo::Informar(titulo, QStringLiteral("Cancelamento realizado com sucesso!"));
    return TResultadoCancelamentoNFe::Cancelada;
}

// Writes the effects of a cancellation as one unit: note, sale, stock and installments. The unit
// is confirmed only at the end, so a failure halfway does not leave the stock returned with the
// note still authorized.
void TEventosNFe::aplicarCancelamento(const TNota& n, const QString& xml, const QString& motivo)
{
    TransacaoDados t(m_dados.Conexao());
    // Read again inside the unit: a row already cancelled gives nothing back twice.
    if (texto(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"), {n.codigo})) ==
        QLatin1String("3"))
        return;
    // Removes the 3-letter prefix "NFe" when the key has it, so the column ends up with the bare
    // key.
    const QString chave = n.chave.startsWith(QLatin1String("NFe")) ? n.chave.mid(3) : n.chave;
    m_dados.Executa(QStringLiteral("UPDATE NFE_MASTER SET SITUACAO = '3', FLAG = 'N', CHAVE = ?, "
                                   "XML_CANCELAMENTO = ? WHERE CODIGO = ?"),
                    {chave, xml.isEmpty() ? n.xml : xml, n.codigo});
    // The sale gets the date, user and reason only if it is named by the note and still exists.
    // The reason is cut to 200 characters.
    if (n.venda > 0 &&
        m_dados.Valor(QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ?"), {n.venda}).isValid()) {
        const QDateTime agora = TAmbiente::Atual().Agora();
        m_dados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET DATA_CANCELAMENTO = ?, HORA_CANCELAMENTO = ?, "
                                       "FK_USUARIO_CANCELAMENTO = ?, MOTIVO_CANCELAMENTO = ? WHERE CODIGO = ?"),
                        {agora.date(), agora.time(), m_dados.idUsuario, motivo.left(200), n.venda});
    }
    // The sale may be invoiced again.
    m_dados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET FK_NFE = NULL, FLAG_NFE = 'N' WHERE FK_NFE = ?"),
                    {n.codigo});
    // What the note moved, item by item, goes back; items copied from a document whose stock
    // already moved (EVENDA "S") and items that moved nothing (GERA_ES not "S") stay.
    if (n.movimento == QLatin1String("E") || n.movimento == QLatin1String("S")) {
        // The opposite direction undoes the movement: an "S" note of 3 units comes back as an "E"
        // of 3.
        const QString volta = n.movimento == QLatin1String("S") ? QStringLiteral("E") : QStringLiteral("S");
        struct TItem
        {
            int produto;
            double qtd;
        };
        // The items are read in full and the query is finished before the stock is touched, so no
        // cursor stays open while AtualizaEstoque runs.
        QVector<TItem> itens;
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ID_PRODUTO, QTD FROM NFE_DETALHE WHERE FKNFE = ? AND "
                                                     "ID_PRODUTO > 0 AND GERA_ES = 'S' AND "
                                                     "COALESCE(EVENDA, 'N') <> 'S' ORDER BY ITEM, CODIGO"),
                                      {n.codigo});
        while (q.next()) itens.push_back({inteiro(q.value(0)), Currency::fromVariant(q.value(1)).toDouble()});
        q.finish();
        for (const TItem& i : itens) m_estoque.AtualizaEstoque(i.produto, i.qtd, 0, volta, QStringLiteral("R"), true);
    }
    // Placed after the other writes and before Confirma: an exception raised here leaves the whole
    // unit unconfirmed.
    TPontosDeFalha::Passar("nfe.cancelamento.gravar");
    // Only installments in situation 'A' are removed; those in another situation stay. Cancelar
    // has already refused notes that have such installments.
    m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE FK_NFE = ? AND TRIM(SITUACAO) = 'A'"), {n.codigo});
    t.Confirma();
}

// --- F8 ------------------------------------------------------------------------------------------

int TEventosNFe::NovaCarta(int nfe)
{
    if (!m_direitos.alterar) return 0;
    const TNota n = ler(nfe);
    if (!n.existe || n.situacao != QLatin1String("2")) {
        TDialogo::Avisar(u("Carta de Correção"), u("A carta de correção só vale para NF-e transmitida (autorizada)."));
        return 0;
    }
    return inteiro(m_dados.Valor(
               QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA), 0) FROM NFE_CARTA WHERE FK_NFE = ?"), {nfe})) +
           1;
}

// Lists the newest letter first; a note without letters gives an empty vector.
QVector<TCartaNFe> TEventosNFe::Cartas(int nfe)
{
    QVector<TCartaNFe> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, SEQUENCIA, DATA, CORRECAO FROM NFE_CARTA WHERE "
                                                 "FK_NFE = ? ORDER BY SEQUENCIA DESC"),
                                  {nfe});
    while (q.next()) r.push_back({inteiro(q.value(0)), inteiro(q.value(1)), q.value(2).toDate(), q.value(3).toString()});
    return r;
}

// Uses NovaCarta both as permission check and as source of the sequence, sends the letter, and
// stores it only after SEFAZ has registered it.
bool TEventosNFe::EnviarCarta(int nfe, const QString& correcao)
{
    const QString titulo = u("Carta de Correção");
    const int sequencia = NovaCarta(nfe);
    // The user has already been warned by NovaCarta where a warning applies, so this ends
    // silently.
    if (sequencia <= 0) return false;
    // simplified joins runs of blanks and line breaks into single spaces, and the limits of 15 and
    // 1000 are measured on that result. The same text is sent and stored, so both records agree.
    const QString textoCarta = correcao.simplified();
    if (textoCarta.size() < 15 || textoCarta.size() > 1000) {
        TDialogo::Avisar(titulo, u("A correção deve ter de 15 a 1000 caracteres."));
        return false;
    }
    // NovaCarta does not hand back the note it read, so it is read again for the key, the company
    // and the number.
    const TNota n = ler(nfe);
    const QString cnpj =
        texto(m_dados.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {n.empresa}));
    try {
        if (!modulo().CartaCorrecao(n.chave, cnpj, sequencia, textoCarta, QStringLiteral("NFe")))
            throw EFiscException(u("A SEFAZ não registrou a carta de correção."));
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("carta de correcao"), erro);
        canal(QStringLiteral("TfrmConsNFe.btnCorrecao"), erro);
        TDialogo::Erro(titulo, erro);
        return false;
    }
    // Registered: the letter is stored with its sequence.
    try {
        // Kept apart from the sending because the letter already exists at SEFAZ. A failure here
        // returns false too, but its message says that the letter was registered and with which
        // sequence.
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("INSERT INTO NFE_CARTA (CODIGO, FK_NFE, SEQUENCIA, FK_EMPRESA, DATA, CORRECAO) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {ChaveNova(m_dados, QStringLiteral("NFE_CARTA")), nfe, sequencia, n.empresa,
                         TAmbiente::Atual().Agora().date(), textoCarta});
        t.Confirma();
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("carta de correcao registrada e nao gravada"), erro);
        canal(QStringLiteral("TfrmConsNFe.btnCorrecao"), erro);
        TDialogo::Erro(titulo, u("A SEFAZ registrou a carta de correção (sequência %1), mas a gravação falhou: ")
                                   .arg(sequencia) +
                                   erro);
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("carta de correcao registrada"),
               QStringLiteral("NF-e %1 sequencia %2").arg(n.numero).arg(sequencia));
    return true;
}

// --- F5 ------------------------------------------------------------------------------------------

TInutilizacaoNFe TEventosNFe::AbrirInutilizacao(const TInutilizacaoNFe& atual)
{
    TInutilizacaoNFe p = atual;
    p.Ano = QString::number(TAmbiente::Atual().Agora().date().year());
    p.Modelo = QStringLiteral("55");
    QString serie = texto(
        m_dados.Valor(QStringLiteral("SELECT NFE_SERIE FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}));
    // A company without a configured series gets "1".
    p.Serie = serie.isEmpty() ? QStringLiteral("1") : serie;
    p.Justificativa = u("QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO");
    return p;
}

// Validates the form, asks SEFAZ to void the range and then marks the numbers locally. It returns
// true only when both steps succeed.
bool TEventosNFe::Inutilizar(const TInutilizacaoNFe& p)
{
    const QString titulo = QStringLiteral("Inutilizar NF-e");
    if (!m_direitos.alterar) return false;
    const QString justificativa = p.Justificativa.trimmed();
    if (justificativa.size() < 15) {
        TDialogo::Avisar(titulo, u("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
        return false;
    }
    bool okI = false, okF = false;
    const int inicial = p.Inicial.trimmed().toInt(&okI);
    const int final = p.Final.trimmed().toInt(&okF);
    const QString serie = p.Serie.trimmed();
    // An empty or non-numeric field fails the conversion and is refused here. Equal limits are
    // valid: 10 to 10 voids a single number.
    if (!okI || !okF || inicial < 1 || final < inicial || serie.isEmpty()) {
        TDialogo::Avisar(titulo, u("Informe a série e a numeração inicial e final (a final não menor que a inicial)."));
        return false;
    }
    const QString cnpj =
        texto(m_dados.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}));
    TdmNFe& dm = modulo();
    try {
        if (!dm.Inutilizar(justificativa, cnpj, p.Ano, p.Modelo, serie, inicial, final, QStringLiteral("NFe")))
            throw EFiscException(QStringLiteral("%1|%2")
                                     .arg(dm.FiscNFe.WebServices().Inutilizacao().cStat())
                                     .arg(dm.FiscNFe.WebServices().Inutilizacao().xMotivo()));
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("inutilizacao de NF-e"), erro);
        canal(QStringLiteral("TfrmConsNFe.btnInutilizar"), erro);
        TDialogo::Erro(titulo, erro);
        return false;
    }
    // Read after a successful call: 102 means the range was voided now, and another value that the
    // module accepted is reported below as already voided.
    const int cStat = dm.FiscNFe.WebServices().Inutilizacao().cStat();
    try {
        // Sending the same range again after a failure here is workable, because marking is
        // repeatable: existing numbers are not inserted twice, and only open notes change status.
        MarcarInutilizadas(serie, inicial, final);
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("inutilizacao homologada nao marcada"), erro);
        canal(QStringLiteral("TfrmConsNFe.btnInutilizar"), erro);
        TDialogo::Erro(titulo, u("A SEFAZ inutilizou a numeração, mas a marcação das notas falhou: ") + erro +
                                   u("\r\nEnvie a inutilização de novo: a SEFAZ responde que já está inutilizada "
                                     "e as notas são marcadas."));
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("numeracao inutilizada"),
               QStringLiteral("serie %1 de %2 a %3 (cStat %4)").arg(serie).arg(inicial).arg(final).arg(cStat));
    if (cStat == 102)
        TDialogo::Informar(titulo, QStringLiteral("Inutilizado com sucesso!"));
    else
        TDialogo::Informar(titulo, u("A SEFAZ informa que a numeração já estava inutilizada (%1 - %2). Os números "
                                     "foram marcados como inutilizados.")
                                       .arg(cStat)
                                       .arg(dm.FiscNFe.WebServices().Inutilizacao().xMotivo()));
    return true;
}

// Leaves a row in NFE_MASTER for each number of the range, so the numbering shows no gaps. For 10
// to 12 with an open note 11, that note changes to '5' and rows for 10 and 12 are inserted.
// Everything is one unit: a failure leaves the range unmarked.
void TEventosNFe::MarcarInutilizadas(const QString& serie, int inicial, int final)
{
    const int empresa = m_dados.idEmpresa;
    const QDate hoje = TAmbiente::Atual().Agora().date();
    TransacaoDados t(m_dados.Conexao());
    for (int numero = inicial; numero <= final; ++numero) {
        // A row without a model counts as model 55; without that it would be missed here and the
        // number would be inserted a second time.
        const bool existe = m_dados
                                .Valor(QStringLiteral("SELECT FIRST 1 1 FROM NFE_MASTER WHERE FKEMPRESA = ? AND "
                                                      "NUMERO = ? AND TRIM(SERIE) = ? AND "
                                                      "COALESCE(TRIM(MODELO), '55') = '55'"),
                                       {empresa, numero, serie})
                                .isValid();
        if (existe) {
            // Only an open note, SITUACAO '1', becomes voided. A note in any other status keeps
            // it, and the continue still prevents a second row for its number.
            m_dados.Executa(QStringLiteral("UPDATE NFE_MASTER SET SITUACAO = '5' WHERE FKEMPRESA = ? AND NUMERO = ? "
                                           "AND TRIM(SERIE) = ? AND COALESCE(TRIM(MODELO), '55') = '55' AND "
                                           "SITUACAO = '1'"),
                            {empresa, numero, serie});
            continue;
        }
        // The number was never used, so the row is a stand-alone record with zero totals, no
        // customer and a fixed text in place of the key. Today serves as both issue and exit date.
        m_dados.Executa(
            QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, NUMERO, CHAVE, MODELO, SERIE, DATA_EMISSAO, DATA_SAIDA, "
                           "ID_EMITENTE, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, SUBTOTAL, TOTAL, "
                           "SITUACAO) VALUES (?, ?, ?, '55', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, '5')"),
            {ChaveNova(m_dados, QStringLiteral("NFE_MASTER")), numero, u("CHAVE NÃO GERADA"), serie, hoje, hoje,
             empresa, empresa});
    }
    // The counter never hands out a voided number.
    m_dados.Executa(QStringLiteral("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ? WHERE FKEMPRESA = ? AND "
                                   "MODELO = '55' AND SERIE = ? AND ULTIMO_NUMERO < ?"),
                    {final, empresa, serie, final});
    // Runs before Confirma, so an exception here undoes the marks and the counter together.
    TPontosDeFalha::Passar("nfe.inutilizacao.marcar");
    t.Confirma();
}

// --- F6 ------------------------------------------------------------------------------------------

bool TEventosNFe::Recuperar(int nfe)
{
    const QString titulo = QStringLiteral("Recuperar NF-e");
    if (!m_direitos.alterar) return false;
    const TNota n = ler(nfe);
    if (!n.existe) return false;
    // The query is built from the stored XML, so a note without one cannot be looked up.
    if (n.xml.trimmed().isEmpty()) {
        TDialogo::Avisar(titulo, u("Esta nota não possui XML gravado para consultar na SEFAZ."));
        return false;
    }
    TdmNFe& dm = modulo();
    try {
        const TRespostaSefazNFe c = dm.ConsultarDocumento(n.xml, QStringLiteral("NFe"));
        // For an authorized document the module stores the recovered note, and the tax totals read
        // from the row are handed over with it. A false answer becomes an exception, so the
        // success message is never shown for a note that was not stored.
        if (c.cStat == 100 || c.cStat == 150) {
            if (!dm.GravarDocumentoRecuperado(n.codigo, n.tribFed, n.tribEst, n.tribMun, QStringLiteral("NFe")))
                throw EFiscException(u("A SEFAZ autorizou a nota, mas o documento não pôde ser lido."));
            TLog::Info(kModulo, QStringLiteral("NF-e recuperada autorizada"), QString::number(n.numero));
            TDialogo::Informar(titulo, u("NF-e autorizada na SEFAZ: gravada como transmitida."));
            return true;
        }
        if (c.cStat == 101 || c.cStat == 151 || c.cStat == 155) {
            // The reason given by SEFAZ takes the place of a typed justification. If the row is
            // already cancelled, aplicarCancelamento returns without changing anything, so
            // repeating the recovery does not return stock twice.
            aplicarCancelamento(n, c.xml, c.motivo);
            TLog::Info(kModulo, QStringLiteral("NF-e recuperada cancelada"), QString::number(n.numero));
            TDialogo::Informar(titulo, u("NF-e cancelada na SEFAZ: gravada como cancelada."));
            return true;
        }
        // Any other status changes nothing locally: it is sent through canal, shown to the user,
        // and the method ends with false.
        const QString motivo = QStringLiteral("Status: %1-%2").arg(c.cStat).arg(c.motivo);
        canal(QStringLiteral("TfrmConsNFe.RecuperaNFe"), motivo);
        TDialogo::Avisar(titulo, QStringLiteral("Status:\r%1-%2").arg(c.cStat).arg(c.motivo));
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("RecuperaNFe"), erro);
        canal(QStringLiteral("TfrmConsNFe"), erro);
        TDialogo::Erro(titulo, erro);
    }
    return false;
}

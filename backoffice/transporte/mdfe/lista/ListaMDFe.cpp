/*
 * Lists the company's manifests from MDFE_MASTER by tab, period and search text, and carries out
 * the actions on one of them: cancelling, recovering, sending events, printing and messaging,
 * besides a period report. Filtrar fills m_linhas from the query that MontarConsulta builds out of
 * aba, de, ate and the search state. The actions take a CODIGO and reread the row, so they decide
 * on what the database holds now and not on the loaded list. None of them refreshes m_linhas;
 * Filtrar has to run again to show a change.
 */
#include "backoffice/transporte/mdfe/lista/ListaMDFe.h"

#include "backoffice/transporte/dados/DmMDFe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/TextoCampo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/FiscRelogio.h"
#include "common/relatorios/WhatsApp.h"
#include "fiscal/mdfe/print/FiscMDFeDAMDFe.h"
#include "fiscal/mdfe/services/FiscMDFe.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <QRegularExpression>
#include <QSqlQuery>

namespace transporte {

namespace {

using TextoCampo::avisar;
using TextoCampo::texto;
using TextoCampo::u;

void informar(const QString& t)
{
    TDialogo::Informar(QStringLiteral("MDFe"), t);
}

// An empty optional makes the calling action stop, while an empty text is an answer that each
// caller judges for itself.
std::optional<QString> pedir(const QString& titulo, const QString& chamada, const QString& padrao = QString())
{
    return ServicoDialogo::Atual().PedirTexto(titulo, chamada, padrao, QString(), QString());
}

// The order is shared with Titulos and TLinhaMDFe::Colunas, and two positions are used as numbers:
// the constructor clicks column 0 and MontarConsulta tests for column 2, the key. Moving a column
// means changing all of these.
QVector<TColunaPesquisa> colunas()
{
    return {{u("Número"), QStringLiteral("CAST(NUMERO_MDFE AS VARCHAR(20))"), TTipoPesquisa::Inicio,
             {QStringLiteral("NUMERO_MDFE")}},
            {QStringLiteral("Data"), QStringLiteral("DATA"), TTipoPesquisa::Nenhuma, {}},
            {QStringLiteral("Chave"), QStringLiteral("CHAVE"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Protocolo"), QStringLiteral("PROTOCOLO"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Valor Carga"), QStringLiteral("VALOR_CARGA"), TTipoPesquisa::Valor, {}}};
}

// Indexed by tab, in the order of Abas: tab 2, "Encerrado", gives "E".
const char* const kSituacoes[] = {"T", "A", "E", "C", "D"};

// lerLinha reads these fields by position, 0 for CODIGO up to 9 for XML, so a field added anywhere
// but at the end shifts its indexes.
const QString kCampos = QStringLiteral("CODIGO, NUMERO_MDFE, DATA, DATA_EMISSAO, CHAVE, PROTOCOLO, VALOR_CARGA, SITUACAO, "
                                       "TIPO, XML");

// The query must already stand on a row. The document is handed out only when the caller passes
// xml, as Recuperar and PDF do. The type is upper-cased here because PagtoOperacao compares it
// with capital codes.
TLinhaMDFe lerLinha(const QSqlQuery& q, QString* xml = nullptr)
{
    TLinhaMDFe l;
    l.codigo = q.value(0).toInt();
    l.numero = q.value(1).toInt();
    l.data = q.value(2).toDate();
    l.dataEmissao = q.value(3).toDate();
    l.chave = texto(q.value(4));
    l.protocolo = texto(q.value(5));
    l.valorCarga = Currency::fromVariant(q.value(6));
    l.situacao = texto(q.value(7));
    l.tipo = texto(q.value(8)).toUpper();
    if (xml) *xml = q.value(9).toString();
    return l;
}

} // namespace

// One text per title, in the order of Titulos. The value gets a decimal comma, 1234.50 becoming
// 1234,50, and an invalid date gives an empty text.
QStringList TLinhaMDFe::Colunas() const
{
    return {QString::number(numero), data.toString(QStringLiteral("dd/MM/yyyy")), chave, protocolo,
            valorCarga.toString(2).replace(QLatin1Char('.'), QLatin1Char(','))};
}

// The clock is kept as a pointer and may be null, in which case Hoje falls back to the machine's;
// a clock that is passed in must outlive the list.
TListaMDFe::TListaMDFe(TDados& dados, const TFiscRelogio* relogio)
    : m_dados(dados), m_relogio(relogio), m_pesquisa(colunas())
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
    // The highest number first, as a second click on the number title.
    m_pesquisa.Clicar(0);
    m_pesquisa.Clicar(0);
    // The starting period runs from the first of the month to today: opened on 17 March, it covers
    // 1 to 17 March.
    const QDate hoje = Hoje();
    de = QDate(hoje.year(), hoje.month(), 1);
    ate = hoje;
}

QStringList TListaMDFe::Titulos()
{
    return {u("Número"), QStringLiteral("Data"), QStringLiteral("Chave"), QStringLiteral("Protocolo"),
            QStringLiteral("Valor Carga")};
}

QStringList TListaMDFe::Abas()
{
    return {QStringLiteral("Transmitido"), QStringLiteral("Aberto"), QStringLiteral("Encerrado"), QStringLiteral("Cancelado"),
            QStringLiteral("Duplicidade")};
}

// A tab outside 0 to 4 is treated as "T", so the array is not read out of bounds.
QString TListaMDFe::SituacaoDaAba(int a)
{
    return a >= 0 && a < 5 ? QString::fromLatin1(kSituacoes[a]) : QStringLiteral("T");
}

QString TListaMDFe::RotuloSituacao(const QString& s)
{
    if (s == QLatin1String("A")) return QStringLiteral("ABERTA");
    if (s == QLatin1String("T")) return QStringLiteral("TRANSMITIDA");
    if (s == QLatin1String("E")) return QStringLiteral("ENCERRADA");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADA");
    if (s == QLatin1String("D")) return QStringLiteral("DUPLICIDADE");
    return QString();
}

void TListaMDFe::CarregarDireitos(const QString& menu, const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, menu, form);
}

// Combines the tab's status with the rights from CarregarDireitos, which therefore has to run
// first. Printing, sending and the report do not depend on a right. With the right to alter, the
// "Aberto" tab offers altering, cancelling and closing, but neither recovering nor events. The tab
// stands for the row here; actions such as Cancelar and IncluirCondutor test the row's own status
// again.
TBotoesMDFe TListaMDFe::Botoes() const
{
    const QString s = SituacaoDaAba(aba);
    const bool ed = m_direitos.alterar;
    TBotoesMDFe b;
    b.novo = m_direitos.incluir;
    b.alterar = ed && s == QLatin1String("A");
    b.cancelar = ed && (s == QLatin1String("T") || s == QLatin1String("A"));
    b.recuperar = ed && (s == QLatin1String("T") || s == QLatin1String("D"));
    b.encerrar = ed;
    b.imprimir = s == QLatin1String("T");
    b.eventos = ed && (s == QLatin1String("T") || s == QLatin1String("E"));
    b.relatorio = true;
    b.enviar = s == QLatin1String("T") || s == QLatin1String("E") || s == QLatin1String("C");
    return b;
}

// These are the same states that the event methods demand, so a change here needs the same change
// there. For "A", "C" and "D" all five items are off.
TItensEventoMDFe TListaMDFe::ItensEvento(const QString& s)
{
    TItensEventoMDFe i;
    const bool t = s.trimmed() == QLatin1String("T");
    i.condutor = i.dfe = i.pagto = i.alteracaoPagto = t;
    i.cancelarEncerramento = s.trimmed() == QLatin1String("E");
    return i;
}

TConsultaPesquisa TListaMDFe::MontarConsulta(const QString& t) const
{
    QList<TCondicaoPesquisa> condicoes;
    // CHAVE LIKE '%' below is true for any key that is not NULL, which is how it drops the rows
    // without one.
    std::optional<TCondicaoPesquisa> busca = m_pesquisa.Condicao(t);
    // The key column always filters: rows without a key are not listed even for an empty text.
    if (!busca && m_pesquisa.Coluna() == 2) busca = TCondicaoPesquisa{QStringLiteral("CHAVE LIKE ?"), {QStringLiteral("%")}};
    if (busca) condicoes << *busca;
    // Added whatever the search text is, so a tab shows rows of a single status.
    condicoes << TCondicaoPesquisa{QStringLiteral("SITUACAO = ?"), {SituacaoDaAba(aba)}};
    // The three placeholders in the fixed text take the company, de and ate in that order,
    // matching the last argument. Both ends of the period count, and it is measured on DATA,
    // whereas Relatorio uses DATA_EMISSAO.
    return TPesquisaLista::Montar(QStringLiteral("SELECT ") + kCampos +
                                      QStringLiteral(" FROM MDFE_MASTER WHERE CODIGO > 0 AND FK_EMPRESA = ? AND DATA >= ? "
                                                     "AND DATA <= ? /*where*/"),
                                  condicoes, true, m_pesquisa.Ordem(), {m_dados.idEmpresa, de, ate});
}

void TListaMDFe::Filtrar(const QString& t)
{
    const TConsultaPesquisa c = MontarConsulta(t);
    // Rows are gathered apart and moved in at the end, so an exception while reading leaves the
    // previous list whole.
    std::vector<TLinhaMDFe> linhas;
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) linhas.push_back(lerLinha(q));
    m_linhas = std::move(linhas);
}

// Searches the loaded rows only. After an action changes the status and Filtrar runs again, the
// row has left the tab and the result is -1.
int TListaMDFe::Posicao(int codigo) const
{
    for (int i = 0; i < int(m_linhas.size()); ++i)
        if (m_linhas[size_t(i)].codigo == codigo) return i;
    return -1;
}

// Reads by CODIGO alone, so a row is found whatever the tab, period or search text; nullopt means
// that it no longer exists.
std::optional<TLinhaMDFe> TListaMDFe::Linha(int codigo) const
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ") + kCampos + QStringLiteral(" FROM MDFE_MASTER WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return std::nullopt;
    return lerLinha(q);
}

QDate TListaMDFe::Hoje() const
{
    // One fallback clock is shared by all instances and built on first use.
    static const TFiscRelogio maquina{};
    return (m_relogio ? m_relogio : &maquina)->Agora().date();
}

// The comparison is strict: on 31 March the limit is 1 March, so a manifest issued on 1 March,
// exactly 30 days old, is not counted, and one from the day before is.
int TListaMDFe::TransmitidosSemEncerrar() const
{
    // Today minus DATA_EMISSAO above 30 days.
    return m_dados
        .Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_MASTER WHERE FK_EMPRESA = ? AND SITUACAO = 'T' "
                              "AND DATA_EMISSAO IS NOT NULL AND DATA_EMISSAO < ?"),
               {m_dados.idEmpresa, Hoje().addDays(-30)})
        .toInt();
}

int TListaMDFe::AvisarSemEncerrar() const
{
    const int n = TransmitidosSemEncerrar();
    if (n > 0)
        avisar(QStringLiteral("Atencao: existem %1 MDFe(s) Transmitido(s) ha mais de 30 dias sem encerramento.").arg(n) +
               QLatin1Char('\n') + QStringLiteral("Encerre o quanto antes para evitar multas em fiscalizacao."));
    return n;
}

// Strips the punctuation but keeps letters, since a CNPJ may contain them: "12.abc.345/0001-90"
// becomes "12ABC345000190". The test below 128 is needed because isLetterOrNumber also accepts
// accented letters and digits of other scripts. A company without a row gives an empty text.
QString TListaMDFe::CNPJEmpresa() const
{
    const QString c = texto(m_dados.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}));
    QString r;
    for (QChar ch : c)
        if (ch.isLetterOrNumber() && ch.unicode() < 128) r += ch.toUpper();
    return r;
}

// Same rule as CNPJEmpresa, for typed text. ChavesDFe relies on it to remove inner spaces and to
// raise letters before matching; the length is left to the caller.
QString TListaMDFe::SomenteDocumento(const QString& t)
{
    QString r;
    for (QChar ch : t)
        if (ch.isLetterOrNumber() && ch.unicode() < 128) r += ch.toUpper();
    return r;
}

// A row that no longer exists fails silently; only a wrong status shows the warning.
bool TListaMDFe::PodeAlterar(int codigo)
{
    const auto l = Linha(codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("A")) {
        avisar(u("Não é possivel alterar MDFe!"));
        return false;
    }
    return true;
}

// An open row without a full key is cancelled locally. An open row with one is first checked at
// the authority, and the answer decides whether the row is only brought into line or goes on as
// transmitted. A transmitted row is cancelled by an event, with a justification. True can also
// mean that the row was corrected to closed, not cancelled.
bool TListaMDFe::Cancelar(int codigo, TdmMDFe& dm)
{
    auto l = Linha(codigo);
    if (!l || (l->situacao != QLatin1String("A") && l->situacao != QLatin1String("T"))) return false;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem Certeza de que Deseja Cancelar MDFe?"))) return false;
    if (l->situacao == QLatin1String("A")) {
        // The key and the signed document are stored before the transmission: a keyed open row
        // may be authorised at the authority, and a local cancel would hide it.
        if (l->chave.size() == 44) {
            dm.ConfiguraMDFe();
            int cStat = 0;
            TRetornoMDFe r;
            dm.Executar([&](TFiscMDFe& m) {
                try {
                    r = m.Consultar(l->chave);
                    cStat = r.cStat;
                } catch (const EFiscMDFeException& e) {
                    // Only a key the authority does not know is cancelled here; any other
                    // refusal leaves the row as it is.
                    if (e.cStat != 217) throw;
                    // With 217 none of the three tests below matches, and control falls through to
                    // the local cancel.
                    cStat = e.cStat;
                }
            });
            // Already cancelled at the authority: only the local status is missing, so no event is
            // sent.
            if (cStat == 101) {
                TransacaoDados t(m_dados.Conexao());
                m_dados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'C' WHERE CODIGO = ?"), {codigo});
                t.Confirma();
                return true;
            }
            if (cStat == 132) {
                avisar(u("Este MDFe consta como encerrado na SEFAZ e não pode ser cancelado."));
                TransacaoDados t(m_dados.Conexao());
                // COALESCE keeps a protocol already stored, and an empty one from the answer is
                // bound as NULL so that it does not put an empty text in its place.
                m_dados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'E', PROTOCOLO = COALESCE(PROTOCOLO, ?) "
                                               "WHERE CODIGO = ?"),
                                {r.nProt.isEmpty() ? QVariant() : QVariant(r.nProt), codigo});
                t.Confirma();
                return true;
            }
            if (cStat == 100) {
                // Authorised there: the row is what the authority holds, cancelled by event.
                if (r.nProt.isEmpty()) {
                    avisar(u("Este MDFe está autorizado na SEFAZ. Use F6 | Recuperar antes de cancelar."));
                    return false;
                }
                // Committed before the questions that follow: if the user gives up there, the row
                // remains "T", which is what the authority holds.
                TransacaoDados t(m_dados.Conexao());
                m_dados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'T', PROTOCOLO = ?, "
                                               "DATA_EMISSAO = COALESCE(DATA_EMISSAO, ?) WHERE CODIGO = ?"),
                                {r.nProt, Hoje(), codigo});
                t.Confirma();
                // The reread is essential. With the old copy the status would still be "A", the
                // next test would cancel the row locally and no event would be sent; the protocol
                // just stored is needed as well.
                l = Linha(codigo);
                if (!l) return false;
            }
        }
        if (l->situacao == QLatin1String("A")) {
            TransacaoDados t(m_dados.Conexao());
            // The status is tested again inside the UPDATE, so a row that left "A" since it was
            // read is not overwritten.
            m_dados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'C' WHERE CODIGO = ? AND SITUACAO = 'A'"), {codigo});
            t.Confirma();
            return true;
        }
    }
    // Transmitted.
    if (l->dataEmissao.isValid() && l->dataEmissao.daysTo(Hoje()) >= 1) {
        // daysTo counts calendar days, so a manifest issued yesterday, at whatever hour, brings up
        // this question. It is only a warning: the user may go on, and a row without an issue date
        // skips it.
        if (!TDialogo::Confirmar(u("Atenção"), QStringLiteral("Este MDFe foi emitido ha mais de 24 horas.") + QLatin1Char('\n') +
                                                   QStringLiteral("A SEFAZ rejeita cancelamento apos esse prazo (cStat 220 ou similar).") +
                                                   QStringLiteral("\n\n") + QStringLiteral("Tentar mesmo assim?")))
            return false;
    }
    const std::optional<QString> just = pedir(QStringLiteral("Cancelamento MDFe"), QStringLiteral("Justificativa"));
    if (!just) return false;
    if (just->size() < 15) {
        avisar(u("A Justificativa deve ter no mínimo 15 caracteres!"));
        return false;
    }
    // No UPDATE follows on this path; the data module's answer is returned as it comes.
    return dm.EnviarCancelamento(l->chave, l->protocolo, just->trimmed(), CNPJEmpresa());
}

// Asks the authority about a manifest whose document is stored and, if it is authorised there,
// completes the row with protocol, key and document and sets it to "T". Any other status returns
// false and leaves the row untouched.
bool TListaMDFe::Recuperar(int codigo, TdmMDFe& dm)
{
    // Read directly and not through Linha, which does not hand out the XML.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ") + kCampos + QStringLiteral(" FROM MDFE_MASTER WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return false;
    QString xml;
    const TLinhaMDFe l = lerLinha(q, &xml);
    if (xml.trimmed().isEmpty()) {
        avisar(u("Este MDFe não tem documento gerado para consultar."));
        return false;
    }
    dm.ConfiguraMDFe();
    TRetornoMDFe r;
    QString chave, processado;
    dm.Executar([&](TFiscMDFe& m) {
        // The engine is emptied first so that it holds just this manifest. Since mf refers to an
        // object inside the engine, everything needed later is copied to the outer variables
        // before the callback ends.
        m.Limpar();
        TManifestoMDFe& mf = m.Adicionar();
        mf.LerXML(xml);
        chave = mf.MDFe().Chave();
        // The key inside the document comes first; the row's key only fills in when the document
        // has none.
        if (chave.isEmpty()) chave = l.chave;
        try {
            r = m.Consultar(chave);
        } catch (const EFiscMDFeException& e) {
            // An exception without a status code goes on to the caller. One with a code, such as
            // 217, becomes the result and ends as false below.
            if (e.cStat == 0) throw;
            r.cStat = e.cStat;
        }
        // If the engine has no processed document, the stored one is written back unchanged.
        processado = mf.XMLProcessado().isEmpty() ? xml : mf.XMLProcessado();
    });
    if (r.cStat != 100) return false;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET PROTOCOLO = ?, CHAVE = ?, XML = ?, DATA_EMISSAO = ?, SITUACAO = 'T' "
                                   "WHERE CODIGO = ?"),
                    {r.nProt, MDFeUtil::SomenteChave(chave), processado, Hoje(), codigo});
    t.Confirma();
    TLog::Info(QStringLiteral("MDFe"), QStringLiteral("MDF-e recuperado"), chave + QStringLiteral(" protocolo ") + r.nProt);
    return true;
}

// The number runs over all the manifest's events whatever their type: no events give 1, and a
// highest number of 3 gives 4.
int TListaMDFe::ProximoSeqEvento(const QString& chave)
{
    return m_dados
               .Valor(QStringLiteral("SELECT COALESCE(MAX(E.N_SEQ_EVENTO), 0) FROM MDFE_EVENTOS E "
                                     "JOIN MDFE_MASTER M ON M.CODIGO = E.FK_MDFE_MASTER WHERE M.CHAVE = ?"),
                      {chave})
               .toInt() +
           1;
}

// Splits at commas and keeps the pieces shaped like a key; the others are dropped without a
// message, so "abc" next to one good key still gives one result. Repeated keys stay repeated.
QStringList TListaMDFe::ChavesDFe(const QString& t)
{
    // 6 + 12 + 26 makes the 44 characters. Letters are accepted only in places 7 to 18, which
    // belong to the issuer's CNPJ.
    static const QRegularExpression padrao(QStringLiteral("^[0-9]{6}[A-Z0-9]{12}[0-9]{26}$"));
    QStringList r;
    for (const QString& peca : t.split(QLatin1Char(','))) {
        const QString c = SomenteDocumento(peca.trimmed());
        if (padrao.match(c).hasMatch()) r << c;
    }
    return r;
}

bool TListaMDFe::IncluirCondutor(int codigo, TdmMDFe& dm)
{
    const auto l = Linha(codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("T")) {
        avisar(u("Apenas MDFe Transmitido aceita inclusão de condutor."));
        return false;
    }
    const QString titulo = u("Inclusão de Condutor");
    const auto nome = pedir(titulo, QStringLiteral("Nome do condutor:"));
    if (!nome || nome->trimmed().isEmpty()) return false;
    const auto cpfTexto = pedir(titulo, u("CPF do condutor (apenas números):"));
    if (!cpfTexto) return false;
    QString cpf;
    // Punctuation is discarded, so a CPF typed as 000.000.000-00 still gives 11 digits. Digits of
    // other scripts are left out, although isDigit accepts them.
    for (QChar ch : *cpfTexto)
        if (ch.isDigit() && ch.unicode() < 128) cpf += ch;
    if (cpf.size() != 11) {
        avisar(u("CPF inválido!"));
        return false;
    }
    const bool ok = dm.EnviarInclusaoCondutor(l->chave, CNPJEmpresa(), nome->trimmed(), cpf, ProximoSeqEvento(l->chave));
    if (ok)
        informar(u("Condutor incluído com sucesso!"));
    else
        avisar(QStringLiteral("Falha ao incluir condutor. Consulte mdfe_eventos."));
    return ok;
}

bool TListaMDFe::IncluirDFe(int codigo, TdmMDFe& dm)
{
    const auto l = Linha(codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("T")) {
        avisar(u("Apenas MDFe Transmitido aceita inclusão de DFe."));
        return false;
    }
    const auto t = pedir(u("Inclusão de DFe"), u("Chaves NFe (separadas por vírgula, 44 dígitos cada):"));
    if (!t || t->trimmed().isEmpty()) return false;
    const QStringList chaves = ChavesDFe(*t);
    // Reached with no key only when every piece was dropped; otherwise the good ones go together
    // in one event under a single sequence number.
    if (chaves.isEmpty()) {
        avisar(u("Nenhuma chave válida (44 dígitos) informada."));
        return false;
    }
    const bool ok = dm.EnviarInclusaoDFe(l->chave, CNPJEmpresa(), chaves, 0, ProximoSeqEvento(l->chave));
    if (ok)
        informar(u("DFe(s) incluído(s) com sucesso!"));
    else
        avisar(QStringLiteral("Falha ao incluir DFe. Consulte mdfe_eventos."));
    return ok;
}

bool TListaMDFe::CancelarEncerramento(int codigo, TdmMDFe& dm)
{
    const auto l = Linha(codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("E")) {
        avisar(u("Apenas MDFe Encerrado pode ter o encerramento cancelado."));
        return false;
    }
    const auto just = pedir(QStringLiteral("Cancelamento de Encerramento"), QStringLiteral("Justificativa (min. 15 caracteres):"));
    if (!just) return false;
    // The length is measured on the trimmed text, the same that is sent, so spaces do not count
    // towards the 15.
    if (just->trimmed().size() < 15) {
        avisar(u("A Justificativa deve ter no mínimo 15 caracteres!"));
        return false;
    }
    // The event being undone is identified by its own protocol, not by the manifest's. A manifest
    // may have been closed more than once, so the latest closing is taken, with CODIGO deciding
    // between equal times.
    const QString prot = texto(m_dados.Valor(QStringLiteral("SELECT FIRST 1 E.N_PROT FROM MDFE_EVENTOS E WHERE E.FK_MDFE_MASTER = ? "
                                                            "AND E.TIPO_EVENTO = 110112 ORDER BY E.DH_EVENTO DESC, E.CODIGO DESC"),
                                             {codigo}));
    // This happens, for instance, when Cancelar found the manifest closed at the authority: it
    // sets "E" without recording a closing event.
    if (prot.isEmpty()) {
        avisar(u("Protocolo de encerramento não encontrado em mdfe_eventos."));
        return false;
    }
    return dm.EnviarCancelEncerramento(l->chave, prot, just->trimmed(), CNPJEmpresa());
}

// Serves both payment events: alteracao changes the texts and the call made at the end, and leaves
// out the high-performance question. The answers are gathered in p, and nothing is sent until the
// last one is given, so giving up at any prompt returns false with no effect.
bool TListaMDFe::PagtoOperacao(int codigo, TdmMDFe& dm, bool alteracao)
{
    const auto l = Linha(codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("T")) {
        avisar(alteracao ? u("Apenas MDFe Transmitido aceita alteração de pagto.")
                         : u("Apenas MDFe Transmitido aceita pagto de operação."));
        return false;
    }
    if (l->tipo != QLatin1String("TAC") && l->tipo != QLatin1String("ETC") && l->tipo != QLatin1String("CTC")) {
        avisar(alteracao ? u("Alteração Pagto aplica-se apenas a TAC/ETC/CTC.")
                         : u("Pagto Operação aplica-se apenas a TAC/ETC/CTC."));
        return false;
    }
    const QString titulo = alteracao ? u("Alteração Pagto") : u("Pagto Operação");
    // Only a dismissed prompt gives nullopt and stops the action. Text that cannot be read as
    // money becomes a default Currency and the questions go on.
    auto numero = [](const std::optional<QString>& s) -> std::optional<Currency> {
        if (!s) return std::nullopt;
        return LerMoedaDigitada(s->trimmed()).value_or(Currency());
    };
    // Missing or unreadable text gives the default, so "x" as component becomes 1.
    auto inteiro = [](const std::optional<QString>& s, int padrao) {
        bool ok = false;
        const int v = s ? s->trimmed().toInt(&ok) : padrao;
        return ok ? v : padrao;
    };
    TMDFePagtoEvento p;
    const auto nome = pedir(titulo, QStringLiteral("Nome responsável:"));
    if (!nome || nome->trimmed().isEmpty()) return false;
    p.xNome = *nome;
    const auto doc = pedir(titulo, QStringLiteral("CPF/CNPJ:"));
    if (!doc) return false;
    p.CPFCNPJ = SomenteDocumento(*doc);
    const auto contrato = numero(pedir(titulo, alteracao ? QStringLiteral("Novo valor do contrato:") : QStringLiteral("Valor do contrato:"),
                                       QStringLiteral("0")));
    if (!contrato) return false;
    p.vContrato = *contrato;
    const auto ind = pedir(titulo, QStringLiteral("Ind. Pagamento (0=Vista 1=Prazo):"), QStringLiteral("0"));
    if (!ind) return false;
    p.indPag = inteiro(ind, 0);
    if (!alteracao) {
        const auto alto = pedir(titulo, QStringLiteral("Alto Desempenho? (S/N):"), QStringLiteral("N"));
        if (!alto) return false;
        p.indAltoDesemp = alto->trimmed().toUpper() == QLatin1String("S");
    }
    const auto tp = pedir(titulo, QStringLiteral("Componente: tpComp (01..99):"), QStringLiteral("1"));
    if (!tp) return false;
    const auto vComp = numero(pedir(titulo, alteracao ? QStringLiteral("Componente: novo valor:") : QStringLiteral("Componente: valor:"),
                                    QStringLiteral("0")));
    if (!vComp) return false;
    const auto xComp = pedir(titulo, u("Componente: descrição:"));
    if (!xComp) return false;
    // The standard's codes 01..04 and 99 as the record's positions 0..4.
    int posicao = 0;
    // "02" and "2" both read as 2 and give position 1, and 99 gives 4. A code outside the list,
    // such as 7, ends at position 0 like code 1.
    switch (inteiro(tp, 1)) {
    case 2: posicao = 1; break;
    case 3: posicao = 2; break;
    case 4: posicao = 3; break;
    case 99: posicao = 4; break;
    default: posicao = 0; break;
    }
    p.comp.push_back({posicao, *vComp, xComp->trimmed()});
    // Taken after the last prompt, so that events recorded while the user was typing are counted.
    const int seq = ProximoSeqEvento(l->chave);
    const bool ok = alteracao ? dm.EnviarAlteracaoPagto(l->chave, CNPJEmpresa(), p, seq)
                              : dm.EnviarPagtoOperacao(l->chave, CNPJEmpresa(), p, seq);
    if (alteracao) {
        if (ok)
            informar(u("Alteração de Pagto registrada com sucesso!"));
        else
            avisar(u("Falha ao enviar alteração de pagto. Consulte mdfe_eventos."));
    } else {
        if (ok)
            informar(u("Pagto Operação registrado com sucesso!"));
        else
            avisar(u("Falha ao enviar pagto operação. Consulte mdfe_eventos."));
    }
    return ok;
}

// Returns the path of the PDF, or an empty text when the row or its document does not exist. With
// reescrever false a file already there is returned without being drawn again.
QString TListaMDFe::PDF(int codigo, TdmMDFe& dm, const QString& pasta, bool reescrever)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ") + kCampos + QStringLiteral(" FROM MDFE_MASTER WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return {};
    QString xml;
    const TLinhaMDFe l = lerLinha(q, &xml);
    if (xml.trimmed().isEmpty()) return {};
    dm.ConfiguraMDFe();
    // This empties the data module's own engine, so manifests loaded there before are lost. mf
    // refers into it and must stay loaded until SalvarPDF has finished.
    dm.FiscMDFe.Limpar();
    TManifestoMDFe& mf = dm.FiscMDFe.Adicionar();
    mf.LerXML(xml);
    // A separate printer object takes the folder, so the shared FiscMDFeDAMDFeRL1 keeps its own
    // PathPDF; only the two texts are copied from it.
    TFiscMDFeDAMDFeRL damdfe;
    damdfe.SetPathPDF(pasta);
    damdfe.Sistema = dm.FiscMDFeDAMDFeRL1.Sistema;
    damdfe.Site = dm.FiscMDFeDAMDFeRL1.Site;
    // The file name comes from the manifest, which is why the document is parsed even when the
    // file turns out to exist.
    const QString arquivo = damdfe.ArquivoPDF(mf.MDFe());
    if (!reescrever && QFile::exists(arquivo)) return arquivo;
    // Only cancelled and closed manifests get a stamp; "T", "A" and "D" print without one.
    const TCarimboDAMDFe carimbo = l.situacao == QLatin1String("C")   ? TCarimboDAMDFe::Cancelado
                                   : l.situacao == QLatin1String("E") ? TCarimboDAMDFe::Encerrado
                                                                       : TCarimboDAMDFe::Nenhum;
    damdfe.SalvarPDF(mf.MDFe(), arquivo, carimbo);
    return arquivo;
}

QString TListaMDFe::Imprimir(int codigo, TdmMDFe& dm)
{
    const auto l = Linha(codigo);
    if (!l || l->situacao != QLatin1String("T")) return {};
    dm.ConfiguraMDFe();
    // The folder is chosen by issue date, with today standing in when the row has none. Midnight
    // just completes the QDateTime.
    const QDate emissao = l->dataEmissao.isValid() ? l->dataEmissao : Hoje();
    const QString pasta = dm.FiscMDFe.PastaDocumento(dm.FiscMDFe.ArquivosMDFe().PathMDFe, QStringLiteral("MDFe"),
                                                     CNPJEmpresa(), QDateTime(emissao, QTime(0, 0)));
    const QString arquivo = PDF(codigo, dm, pasta, true);
    if (arquivo.isEmpty()) return {};
    const QString xml = m_dados.Valor(QStringLiteral("SELECT XML FROM MDFE_MASTER WHERE CODIGO = ?"), {codigo}).toString();
    // No separator is added between folder and name, so pasta must already end with one.
    QFile f(pasta + l->chave + QStringLiteral("-mdfe.xml"));
    // The XML is an extra beside the PDF: if it cannot be opened for writing, the PDF's path is
    // still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(xml.toUtf8());
    TLog::Info(QStringLiteral("MDFe"), QStringLiteral("DAMDFE gravado"), arquivo);
    return arquivo;
}

bool TListaMDFe::EnviarWhatsApp(int codigo, TdmMDFe& dm)
{
    const auto l = Linha(codigo);
    if (!l) return false;
    dm.ConfiguraMDFe();
    // The configured PDF folder wins; the document folder by issue date is used only when that
    // setting is blank.
    QString pasta = dm.FiscMDFeDAMDFeRL1.PathPDF.trimmed();
    if (pasta.isEmpty())
        pasta = dm.FiscMDFe.PastaDocumento(dm.FiscMDFe.ArquivosMDFe().PathMDFe, QStringLiteral("MDFe"), CNPJEmpresa(),
                                           QDateTime(l->dataEmissao.isValid() ? l->dataEmissao : Hoje(), QTime(0, 0)));
    // An existing file is reused here, unlike in Imprimir, which draws it again each time.
    const QString arquivo = PDF(codigo, dm, pasta, false);
    if (arquivo.isEmpty() || !QFile::exists(arquivo)) return false;
    const QString razao = texto(m_dados.Valor(QStringLiteral("SELECT RAZAO FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}));
    return TWhatsApp::PerguntarEEnviar(m_dados, QStringLiteral("Enviar MDF-e por WhatsApp"), QString(),
                                       u("Conforme solicitado, segue o MDF-e número ") + QString::number(l->numero) +
                                           QLatin1Char('.'),
                                       arquivo, QStringLiteral("MDFE"), QString(), razao);
}

// Covers the period by DATA_EMISSAO, both ends included, and ignores the tab and the search text.
// Open manifests and rows without an issue date stay out. False means that there was nothing to
// print; a file that cannot be written raises an exception instead.
bool TListaMDFe::Relatorio(const QString& arquivo)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT NUMERO_MDFE AS NUMERO, DATA_EMISSAO, CHAVE, SITUACAO, PROTOCOLO, VALOR_CARGA AS TOTAL, "
                       "CASE SITUACAO WHEN 'A' THEN 'ABERTA' WHEN 'T' THEN 'TRANSMITIDA' WHEN 'E' THEN 'ENCERRADA' "
                       "WHEN 'C' THEN 'CANCELADA' WHEN 'D' THEN 'DUPLICIDADE' END AS VIRTUAL_SITUACAO "
                       "FROM MDFE_MASTER WHERE FK_EMPRESA = ? AND SITUACAO IN ('T', 'E', 'C', 'D') "
                       "AND DATA_EMISSAO BETWEEN ? AND ? ORDER BY NUMERO_MDFE"),
        {m_dados.idEmpresa, de, ate});
    struct R
    {
        QString numero, data, chave, situacao, protocolo, total;
    };
    // All rows are read before the writer is created, so an empty period leaves no file behind.
    std::vector<R> linhas;
    Currency soma;
    while (q.next()) {
        const Currency v = Currency::fromVariant(q.value(5));
        soma += v;
        // Field 6 is the status in words; the single letter in field 3 is not printed.
        linhas.push_back({q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")), texto(q.value(2)),
                          texto(q.value(6)), texto(q.value(4)), MoedaBr(v)});
    }
    if (linhas.empty()) {
        avisar(QStringLiteral("Nenhum MDFe Transmitido/Encerrado/Cancelado/Duplicado no periodo ") +
               de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + ate.toString(QStringLiteral("dd/MM/yyyy")) +
               QLatin1Char('.'));
        return false;
    }
    QPdfWriter w(arquivo);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageOrientation(QPageLayout::Landscape);
    w.setResolution(150);
    QPainter p;
    if (!p.begin(&w)) throw EFiscException(u("Não foi possível gravar o relatório: ") + arquivo);
    // The line height is a 45th of the page, so the layout follows the page size and not the
    // resolution.
    const double W = w.width(), H = w.height(), lin = H / 45.0;
    // Seven edges for six columns, as fractions of the width: the key, column 2, runs from 0.16 to
    // 0.58.
    const double col[] = {0, 0.07, 0.16, 0.58, 0.72, 0.87, 1.0};
    QFont f(QStringLiteral("Helvetica"));
    // Moves y down 2.6 lines, 1.6 for the title and 1 for the column names, and leaves the font at
    // plain 8 points for the rows. It has to be called again after each newPage.
    auto cabecalho = [&](double& y) {
        f.setPointSizeF(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, y, W, lin * 1.5), Qt::AlignLeft, u("Relação de MDF-e  ") + de.toString(QStringLiteral("dd/MM/yyyy")) +
                                                                   QStringLiteral(" a ") + ate.toString(QStringLiteral("dd/MM/yyyy")));
        y += lin * 1.6;
        f.setPointSizeF(8);
        p.setFont(f);
        const QStringList t{u("Número"), u("Emissão"), QStringLiteral("Chave"), u("Situação"), QStringLiteral("Protocolo"),
                            QStringLiteral("Valor Carga")};
        for (int i = 0; i < 6; ++i) p.drawText(QRectF(W * col[i], y, W * (col[i + 1] - col[i]), lin), Qt::AlignLeft, t[i]);
        y += lin;
        p.drawLine(QPointF(0, y), QPointF(W, y));
        f.setBold(false);
        p.setFont(f);
    };
    double y = 0;
    cabecalho(y);
    for (const R& r : linhas) {
        // Two lines must be free, one for this row and one for the total that may follow it, so
        // the total does not fall off the page. With the 2.6 lines of the heading, 41 rows fit on
        // a page.
        if (y + lin * 2 > H) {
            w.newPage();
            y = 0;
            cabecalho(y);
        }
        // Same order as the titles and the edges in col; index 5, the value, is the one aligned to
        // the right.
        const QString c[] = {r.numero, r.data, r.chave, r.situacao, r.protocolo, r.total};
        for (int i = 0; i < 6; ++i)
            p.drawText(QRectF(W * col[i], y, W * (col[i + 1] - col[i]), lin), i == 5 ? Qt::AlignRight : Qt::AlignLeft, c[i]);
        y += lin;
    }
    p.drawLine(QPointF(0, y), QPointF(W, y));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, y, W, lin), Qt::AlignRight, QStringLiteral("Total: ") + MoedaBr(soma));
    // Ends the document explicitly, so the PDF is complete when the caller receives true.
    p.end();
    return true;
}

} // namespace transporte

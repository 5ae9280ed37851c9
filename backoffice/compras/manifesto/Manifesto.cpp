/*
 * Fetches from SEFAZ the NF-e addressed to the company, keeps them in NFE_MANIFESTO, sends the
 * recipient's answer for a note and hands its XML to the purchase import. Both fetches, by NSU
 * cursor and by key, go through distribuir, which runs the engine behind the wait and returns a
 * plain structure; new documents are then stored by inserir. The SITUACAO letter drives the rest:
 * it picks the tab in Compor, the actions in Botoes, and whether Gerar may run. One engine,
 * m_motor, is shared by the calls, so its notes and events are cleared before each use. The NSU
 * cursor and the compulsory wait live in the database, which makes them common to the terminals,
 * and most writes here commit at once.
 */
#include "backoffice/compras/manifesto/Manifesto.h"

#include "common/base/AguardarTrabalho.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/services/NFeDistribuicao.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/ParametrosNFe.h"

#include <QSqlQuery>
#include <QStringList>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

const QString TManifestoNFe::kModulo = QStringLiteral("Manifesto");
const QString TManifestoNFe::kTitulo = QStringLiteral("Manifesto de Documentos Fiscais");

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The demangled name is copied into a QString before the buffer is freed, because __cxa_demangle
// allocates it with malloc. If demangling fails the mangled name is used, and free then receives a
// null pointer, which does nothing.
QString nomeDaClasse(const std::exception& e)
{
    int estado = 0;
    char* nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
    const QString r = QString::fromLatin1(estado == 0 && nome ? nome : typeid(e).name());
    std::free(nome);
    return r;
}

QString textoDe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Letters and digits only, trimmed.
QString limpar(const QString& s)
{
    // The limit of 128 drops accented letters and non-Latin digits, which isLetterOrNumber alone
    // would let through. "12.345.678/0001-90" becomes "12345678000190". Letters stay, so a key or
    // CNPJ with letters keeps its length; the case is left as typed.
    QString r;
    for (const QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c;
    return r.trimmed();
}

// Unlike limpar, this drops letters too, so it fits only values that are purely numeric.
QString digitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// A whole number of at most 18 digits (a distribution NSU has 15); -1 for anything else.
qint64 numero(const QString& s)
{
    const QString t = s.trimmed();
    // The limit of 18 digits keeps toLongLong from overflowing: the largest qint64 has 19 digits,
    // so any 18-digit number fits. A sign, a decimal mark or an inner space gives -1 as well.
    if (t.isEmpty() || t.size() > 18) return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    return t.toLongLong();
}

// The NSU as a number for comparisons (empty and non-digits count as 0).
qint64 valorNSU(const QString& s)
{
    const qint64 v = numero(s);
    return v < 0 ? 0 : v;
}

// Normalizes the NSU sent to SEFAZ: "000000000012345" becomes "12345", and an empty or non-numeric
// text becomes "0", a scan from the beginning.
QString nsuTexto(const QString& s)
{
    return QString::number(valorNSU(s));
}

// Adds nothing to TFiscRelogio; the constructor uses it when the caller supplies no clock.
class RelogioMaquina : public TFiscRelogio
{
};

// Any state outside the three listed reads as AUTORIZADA, so ConsultarPorChave calls it only after
// finding that the document is not snAutorizado.
QString situacaoTexto(TSituacaoDFe s)
{
    switch (s) {
    case TSituacaoDFe::snDenegado: return QStringLiteral("DENEGADA");
    case TSituacaoDFe::snCancelado: return QStringLiteral("CANCELADA");
    case TSituacaoDFe::snEncerrado: return QStringLiteral("ENCERRADA");
    default: return QStringLiteral("AUTORIZADA");
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list's statement

namespace uFiltroManifesto {

// The column name goes into the SQL as text, not as a bound value, so it must come from this fixed
// table; an index out of range falls back to DT_ENTRADA. The position in the table is the same
// index that Compor compares with kNumero, kChave and the others, and that Titulo and Largura use:
// a column moved here must move in all of them.
QString Campo(int idx)
{
    static const char* const campos[kColunas] = {"DT_ENTRADA", "DT_EMISSAO", "NUMERO", "CHAVE",
                                                 "CNPJ",       "NOME",       "NSU",    "VALOR"};
    return QString::fromLatin1(campos[idx >= 0 && idx < kColunas ? idx : 0]);
}

QString Titulo(int idx)
{
    static const char* const titulos[kColunas] = {"Data Entrada", "Data Emissão", "Número", "Chave",
                                                  "CNPJ",         "Nome",         "NSU",    "Total"};
    return QString::fromUtf8(titulos[idx >= 0 && idx < kColunas ? idx : 0]);
}

// Proportions rather than pixels: the eight values add up to 0.94. A width changed here should
// keep the sum at or below 1.
double Largura(int idx)
{
    static const double larguras[kColunas] = {0.07, 0.07, 0.05, 0.24, 0.09, 0.26, 0.09, 0.07};
    return larguras[idx >= 0 && idx < kColunas ? idx : 0];
}

// The position of each name is the aba number tested in Compor: 0 covers P, A and N together, 1 to
// 3 one letter each, and 4 sets no condition. Reordering the names without changing that switch
// would show the wrong notes under a tab.
QStringList Abas()
{
    return {QStringLiteral("Pendentes"), QStringLiteral("Gerou Compras"), QStringLiteral("Aceitas"),
            QStringLiteral("Desconhecidas"), QStringLiteral("Todas")};
}

// Text and values grow side by side: each "?" added to the SQL needs its value appended at the
// same step, as binding goes by position. For company 1, column NUMERO, text "123" and tab 0 the
// result ends in "FK_EMPRESA = ? AND NUMERO STARTING WITH ? AND SITUACAO IN ('P', 'A', 'N') ORDER
// BY NUMERO DESC, CODIGO", with the values 1 and "123". The selected columns are read by position
// in lerLinha.
TConsulta Compor(const TFiltro& f)
{
    TConsulta c;
    c.sql = QStringLiteral("SELECT CODIGO, DT_ENTRADA, DT_EMISSAO, NUMERO, CHAVE, SERIE, CNPJ, NOME, IE, NSU, "
                           "SITUACAO, VALOR FROM NFE_MANIFESTO WHERE CODIGO > 0 AND FK_EMPRESA = ?");
    c.valores << f.empresa;
    // The period applies only when the list is sorted by one of the two date columns and both ends
    // are valid. BETWEEN includes both days. A search text is then ignored, since the switch below
    // has no case for the date columns.
    if ((f.idx == kEntrada || f.idx == kEmissao) && f.inicio.isValid() && f.fim.isValid()) {
        c.sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(Campo(f.idx));
        c.valores << f.inicio << f.fim;
    }
    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        switch (f.idx) {
        case kNumero:
        case kCnpj:
        case kNsu:
            c.sql += QStringLiteral(" AND %1 STARTING WITH ?").arg(Campo(f.idx));
            c.valores << t;
            break;
        case kChave:
        case kNome:
            if (f.porParte) {
                c.sql += QStringLiteral(" AND UPPER(%1) CONTAINING ?").arg(Campo(f.idx));
            } else {
                c.sql += QStringLiteral(" AND UPPER(%1) STARTING WITH ?").arg(Campo(f.idx));
            }
            // The typed text is put in upper case to match UPPER(column); STARTING WITH
            // distinguishes case, so one side alone would miss rows.
            c.valores << t.toUpper();
            break;
        case kTotal: {
            // A text that is no number sets no condition.
            QString n = t;
            // A decimal comma is accepted: "12,5" is parsed as 12.5, and the list then shows notes
            // of that value or more, not only the exact amount.
            n.replace(QLatin1Char(','), QLatin1Char('.'));
            const auto v = Currency::parse(n);
            if (v) {
                c.sql += QStringLiteral(" AND VALOR >= ?");
                c.valores << v->toVariant();
            }
            break;
        }
        default: break;
        }
    }
    switch (f.aba) {
    case 0: c.sql += QStringLiteral(" AND SITUACAO IN ('P', 'A', 'N')"); break;
    case 1: c.sql += QStringLiteral(" AND SITUACAO = 'C'"); break;
    case 2: c.sql += QStringLiteral(" AND SITUACAO = 'M'"); break;
    case 3: c.sql += QStringLiteral(" AND SITUACAO = 'D'"); break;
    default: break;
    }
    // The direction is reduced to one of two constants, so the caller's text never reaches the
    // SQL; anything but "ASC" sorts descending. CODIGO as the last key gives rows with equal
    // values a fixed order between refreshes.
    const QString ordem = f.ordem.trimmed().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral(" ASC")
                              : QStringLiteral(" DESC");
    c.sql += QStringLiteral(" ORDER BY ") + Campo(f.idx) + ordem + QStringLiteral(", CODIGO");
    return c;
}

// A click on another column starts it descending; a click on the current one flips it. The
// comparison is exact and includes the leading space, so the caller must hand back the text this
// function returned: "ASC" without the space would count as not ascending.
QString OrdemAposClique(int idxAtual, const QString& ordemAtual, int coluna)
{
    if (coluna != idxAtual) return QStringLiteral(" DESC");
    return ordemAtual == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
}

// Surrounding spaces are ignored and an empty text is valid. Accented letters pass, while an inner
// space or punctuation makes the text invalid.
bool TextoDeBuscaValido(const QString& texto)
{
    for (const QChar c : texto.trimmed())
        if (!c.isLetterOrNumber()) return false;
    return true;
}

} // namespace uFiltroManifesto

// ---------------------------------------------------------------------------------------------

TManifestoNFe::TManifestoNFe(TDados& dados, TServicosManifesto servicos)
    : m_dados(dados), m_servicos(std::move(servicos)), m_motor(std::make_unique<TFiscNFeServicos>())
{
    // Filling these two here lets the other methods call them without a check. PrepararMotor gets
    // no default, so configurar has to test it.
    if (!m_servicos.Aguardar) m_servicos.Aguardar = &AguardarTrabalho;
    if (!m_servicos.Relogio) m_servicos.Relogio = std::make_shared<RelogioMaquina>();
}

// Defaulted here, where the engine's type is complete, so that m_motor can be destroyed even if
// the header merely declares that type.
TManifestoNFe::~TManifestoNFe() = default;

// Falls back to the session's company number when the loaded company record has no CODIGO.
int TManifestoNFe::empresa() const
{
    const QVariant e = m_dados.Empresa(QStringLiteral("CODIGO"));
    return e.isValid() && !e.isNull() ? e.toInt() : m_dados.idEmpresa;
}

QString TManifestoNFe::cnpjEmpresa() const
{
    return m_dados.Empresa(QStringLiteral("CNPJ")).toString().trimmed();
}

int TManifestoNFe::ufEmpresa() const
{
    return m_dados.Empresa(QStringLiteral("ID_UF")).toInt();
}

// Every date and time this class records or compares comes from here. Mixing in the system clock
// directly would make the wait in MinutosDeEspera disagree with the moment stored by
// registrarEspera when another clock is injected.
QDateTime TManifestoNFe::agora() const
{
    return m_servicos.Relogio->Agora();
}

// Reads the parameters again at each call, so a change in the fiscal settings takes effect without
// reopening the window. They are looked up by company and by this computer. PrepararMotor comes
// last so that the caller's adjustments override what the database set.
void TManifestoNFe::configurar()
{
    const TParametrosNFe p = TParametrosNFe::Ler(m_dados.Conexao(), empresa(), TDados::Getcomputer());
    AplicarParametrosNFe(*m_motor, p, QStringLiteral("NFe"));
    m_motor->SetRelogio(m_servicos.Relogio);
    if (m_servicos.PrepararMotor) m_servicos.PrepararMotor(*m_motor);
}

// ---- the list -----------------------------------------------------------------------------------

uFiltroManifesto::TFiltro TManifestoNFe::FiltroInicial()
{
    // The period runs from the first day of the current month to today: opened on the 17th, it
    // covers the 1st to the 17th. Column, tab and order keep the defaults of the structure.
    uFiltroManifesto::TFiltro f;
    f.empresa = empresa();
    f.porParte = m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
    const QDate hoje = agora().date();
    f.inicio = QDate(hoje.year(), hoje.month(), 1);
    f.fim = hoje;
    return f;
}

namespace {

// Reads by position: the SELECT lists in Compor and Ler must both keep this order of twelve
// columns. A column inserted in the middle of either would shift every field after it.
TNotaManifesto lerLinha(const QSqlQuery& q)
{
    TNotaManifesto n;
    n.Codigo = q.value(0).toInt();
    n.Entrada = q.value(1).toDate();
    n.Emissao = q.value(2).toDate();
    n.Numero = q.value(3).toString().trimmed();
    n.Chave = q.value(4).toString().trimmed();
    n.Serie = q.value(5).toString().trimmed();
    n.Cnpj = q.value(6).toString().trimmed();
    n.Nome = q.value(7).toString().trimmed();
    n.Ie = q.value(8).toString().trimmed();
    n.Nsu = q.value(9).toString().trimmed();
    n.Situacao = q.value(10).toString().trimmed();
    n.Valor = Currency::fromVariant(q.value(11));
    return n;
}

} // namespace

QVector<TNotaManifesto> TManifestoNFe::Listar(const uFiltroManifesto::TFiltro& f)
{
    const auto c = uFiltroManifesto::Compor(f);
    QSqlQuery q = m_dados.Executa(c.sql, c.valores);
    QVector<TNotaManifesto> r;
    while (q.next()) r << lerLinha(q);
    return r;
}

// A code that is not found gives an empty note instead of an error; Gerar and DescreverNota
// recognise it by a Codigo of zero or less.
TNotaManifesto TManifestoNFe::Ler(int codigo)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DT_ENTRADA, DT_EMISSAO, NUMERO, CHAVE, SERIE, CNPJ, NOME, "
                                                 "IE, NSU, SITUACAO, VALOR FROM NFE_MANIFESTO WHERE CODIGO = ?"),
                                  {codigo});
    return q.next() ? lerLinha(q) : TNotaManifesto{};
}

QString TManifestoNFe::DescreverNota(const TNotaManifesto* n)
{
    if (!n || n->Codigo <= 0) return QStringLiteral("(nenhuma nota selecionada)");
    return QStringLiteral("nota %1 | %2 | chave %3 | NSU %4")
        .arg(n->Numero.trimmed(), n->Nome.trimmed(), n->Chave.trimmed(), n->Nsu.trimmed());
}

// ---- environment and texts ----------------------------------------------------------------------

bool TManifestoNFe::EmHomologacao()
{
    try {
        const QVariant v =
            m_dados.Valor(QStringLiteral("SELECT AMBIENTE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa()});
        // Only "1" means the test environment. A missing row, a null or a failed read counts as
        // production, as this answer serves just the messages and the log and must not stop a
        // query.
        return v.isValid() && !v.isNull() && v.toString().trimmed() == QLatin1String("1");
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("ler o ambiente da SEFAZ"));
        return false;
    }
}

QString TManifestoNFe::NomeAmbiente()
{
    return EmHomologacao() ? QStringLiteral("HOMOLOGACAO") : QStringLiteral("producao");
}

// Returns an empty text in production, which lets callers append it to a message without asking
// about the environment first.
QString TManifestoNFe::AvisoHomologacao()
{
    if (!EmHomologacao()) return {};
    return u("\r\n\r\nATENÇÃO: o sistema está no ambiente de HOMOLOGAÇÃO (testes).\r\n"
             "Aí a SEFAZ não tem notas reais — nenhuma nota dos seus fornecedores vai aparecer aqui, por mais que "
             "você consulte.\r\n\r\n"
             "Para receber de verdade: Configurações > Config. Fiscais > aba WebService > Ambiente = Produção.");
}

// Turns a status into a text for the user; 0 stands for no answer at all. The reason given by
// SEFAZ is added only for 589 and for codes without a text of their own: an unlisted code 999 with
// reason "X" ends in "Retorno da SEFAZ: 999 - X".
QString TManifestoNFe::MensagemRetorno(int cStat, const QString& motivo)
{
    QString t;
    bool comMotivo = false;
    switch (cStat) {
    case 0:
        t = u("A SEFAZ não respondeu.\r\n\r\nConfira o certificado digital (validade e senha) e a conexão com a "
              "internet.");
        break;
    case 108:
    case 109: t = u("O serviço da SEFAZ está fora do ar neste momento.\r\nTente novamente mais tarde."); break;
    case 137: t = u("Nenhum documento novo para este CNPJ.") + AvisoHomologacao(); break;
    case 217:
        t = u("A SEFAZ não encontrou nenhuma NF-e com essa chave de acesso.\r\n\r\nConfira os 44 dígitos. Se a "
              "chave estiver certa, a nota pode ainda não ter sido autorizada.") +
            AvisoHomologacao();
        break;
    case 589:
        t = u("O sistema pediu um número de sequência (NSU) maior que o último que existe na SEFAZ.\r\nIsso "
              "costuma acontecer depois de restaurar um backup antigo do banco.");
        comMotivo = true;
        break;
    case 656:
        t = u("Tudo o que estava disponível já foi buscado.\r\n\r\nQuando não há documento novo, a SEFAZ pede um "
              "intervalo de 1 hora até a próxima consulta. É só voltar aqui mais tarde — nada foi perdido.");
        break;
    default:
        t = u("A SEFAZ não aceitou a consulta.");
        comMotivo = true;
        break;
    }
    if (comMotivo && !motivo.trimmed().isEmpty())
        t += QStringLiteral("\r\n\r\nRetorno da SEFAZ: %1 - %2").arg(cStat).arg(motivo.trimmed());
    return t;
}

// ---- the NSU cursor -----------------------------------------------------------------------------

QString TManifestoNFe::UltimoNSU(int emp)
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT ULTIMONSU FROM EMPRESA WHERE CODIGO = ?"), {emp});
    const QString t = v.isNull() ? QString() : v.toString().trimmed();
    // An empty text, one with other characters or one longer than 18 digits starts the scan from
    // "0". A valid one is returned as stored, leading zeros included; nsuTexto removes them before
    // the call.
    return numero(t) < 0 ? QStringLiteral("0") : t;
}

// The cursor only moves forward: with "000000000000120" stored, a new value of 90 fails the "<"
// test and updates no row. Zero, empty and non-numeric values are dropped before the database is
// touched. The CASE checks the stored text before the CAST, as converting a non-numeric text would
// raise an error. The commit also closes whatever was pending in the same transaction.
void TManifestoNFe::GravarUltimoNSU(const QString& nsu, int emp)
{
    const QString t = nsu.trimmed();
    const qint64 novo = numero(t);
    if (novo <= 0) return;
    // Compared as whole numbers in the database, so two terminals never move it backward; a stored
    // text that is not made of digits counts as 0.
    m_dados.Executa(QStringLiteral("UPDATE EMPRESA SET ULTIMONSU = ? WHERE CODIGO = ? AND "
                                   "(CASE WHEN CHAR_LENGTH(TRIM(COALESCE(ULTIMONSU, ''))) BETWEEN 1 AND 18 "
                                   "AND TRIM(ULTIMONSU) SIMILAR TO '[0-9]+' THEN CAST(TRIM(ULTIMONSU) AS BIGINT) "
                                   "ELSE 0 END) < ?"),
                    {t, emp, novo});
    m_dados.Commit();
}

// ---- the compulsory wait ------------------------------------------------------------------------

int TManifestoNFe::MinutosDeEspera(const QString& cnpj)
{
    // The table's key is the CNPJ without punctuation and in upper case; registrarEspera and
    // limparEspera build it the same way, and a difference between them would lose the wait.
    const QString c = limpar(cnpj).toUpper();
    if (c.isEmpty()) return 0;
    const QVariant m =
        m_dados.Valor(QStringLiteral("SELECT MOMENTO FROM NFE_DISTRIBUICAO_ESPERA WHERE CNPJ = ?"), {c});
    if (!m.isValid() || m.isNull()) return 0;
    // Only whole minutes count as elapsed: 25 min 40 s are 1540 s, and 1540 / 60 gives 25, so the
    // user never waits less than the full interval. If the stored moment lies ahead of this
    // machine's clock the difference is negative, and the min below caps the answer at
    // kEsperaMinutos.
    const qint64 passados = m.toDateTime().secsTo(agora()) / 60;
    const qint64 faltam = kEsperaMinutos - passados;
    return faltam > 0 ? int(std::min<qint64>(faltam, kEsperaMinutos)) : 0;
}

// MATCHING keeps one row per CNPJ: a new answer overwrites the earlier moment and the wait
// restarts from now. Because it is committed, other terminals see it on their next scan.
void TManifestoNFe::registrarEspera(int cStat)
{
    const QString c = limpar(cnpjEmpresa()).toUpper();
    if (c.isEmpty()) return;
    m_dados.Executa(QStringLiteral("UPDATE OR INSERT INTO NFE_DISTRIBUICAO_ESPERA (CNPJ, MOMENTO, CSTAT) VALUES (?, ?, ?) "
                                   "MATCHING (CNPJ)"),
                    {c, agora(), cStat});
    m_dados.Commit();
}

// Called after a scan that brought documents and did not end in 137 or 656, so an old wait does
// not hold back the next one.
void TManifestoNFe::limparEspera()
{
    const QString c = limpar(cnpjEmpresa()).toUpper();
    m_dados.Executa(QStringLiteral("DELETE FROM NFE_DISTRIBUICAO_ESPERA WHERE CNPJ = ?"), {c});
    m_dados.Commit();
}

// ---- one call -----------------------------------------------------------------------------------

TRespostaDistribuicao TManifestoNFe::distribuir(int uf, const QString& cnpj, const QString& ultNSU, const QString& chave,
                                             const QString& texto)
{
    // The single path to the distribution service. A non-empty key selects the search by key and
    // ultNSU is then ignored. Callers test the result in this order: Respondeu, Erro, then cStat.
    configurar();
    TRespostaDistribuicao r;
    TFiscNFeServicos& motor = *m_motor;
    motor.NotasFiscais().Clear();
    // The work fills r by reference, so Aguardar must not return before it has finished.
    // Exceptions are caught inside and turned into fields of r, and the callers decide later,
    // outside the wait, whether to throw or show a message.
    m_servicos.Aguardar(texto, [&] {
        bool ok = false;
        try {
            ok = chave.isEmpty() ? motor.DistribuicaoDFePorUltNSU(uf, cnpj, ultNSU)
                                 : motor.DistribuicaoDFePorChaveNFe(uf, cnpj, chave);
            r.Respondeu = ok;
        } catch (const std::exception& e) {
            // An exception counts as an answer with Erro set, because SEFAZ may have replied with
            // a status before the failure. Respondeu stays false only when the engine returned
            // false without throwing.
            r.Respondeu = true;
            r.Erro = true;
            r.TextoErro = textoDe(e);
            r.ClasseErro = nomeDaClasse(e);
        }
        // Read even after an exception: the engine's return object may already hold the status and
        // the documents unpacked before the failure, and those are kept.
        TRetDistDFeInt& ret = motor.WebServices().DistribuicaoDFe().retDistDFeInt();
        if (!ok && !r.Erro) return;
        r.cStat = ret.cStat;
        r.Motivo = ret.xMotivo;
        r.UltNSU = ret.ultNSU.trimmed();
        r.MaxNSU = ret.maxNSU.trimmed();
        for (int i = 0; i < ret.docZip.Count(); ++i) {
            const TdocZipCollectionItem& it = ret.docZip.Items(i);
            if (it.XML.isEmpty()) {
                // Read up to a document that could not be unpacked: only one over the size limit is
                // passed over (its NSU kept), anything else fails the call as the engine says.
                if (r.Erro && i == ret.docZip.Count() - 1 && !it.InfZip.isEmpty() &&
                    r.TextoErro.contains(QStringLiteral("excede o tamanho máximo")))
                    r.NsuRecusado = it.NSU.trimmed();
                continue;
            }
            TDocumentoDistribuido d;
            d.Nsu = it.NSU.trimmed();
            d.Schema = it.schema;
            d.Chave = it.resDFe.chDFe;
            d.Cnpj = it.resDFe.CNPJCPF;
            d.Nome = it.resDFe.xNome;
            d.Ie = it.resDFe.IE;
            d.Valor = it.resDFe.vNF;
            d.Recebimento = it.resDFe.dhRecbto;
            d.Situacao = it.resDFe.cSitDFe;
            d.Xml = it.XML;
            r.Documentos.push_back(std::move(d));
        }
        // Once the failure is put down to a single oversized document, the call is treated as
        // good, so the documents before it get stored. TextoErro stays filled for the log.
        if (!r.NsuRecusado.isEmpty()) r.Erro = false;
    });
    return r;
}

// An invalid QVariant means the key is not in the list. The search ignores the company, since a
// key has one row in the whole table; empresaDaLinha tells whose row it is. Both pointers are
// optional and keep their old contents when nothing is found.
QVariant TManifestoNFe::codigoDaChave(const QString& chave, int* empresaDaLinha, QString* nsu)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FIRST 1 CODIGO, FK_EMPRESA, NSU FROM NFE_MANIFESTO WHERE CHAVE = ? ORDER BY CODIGO"),
        {chave});
    if (!q.next()) return {};
    if (empresaDaLinha) *empresaDaLinha = q.value(1).toInt();
    if (nsu) *nsu = q.value(2).toString().trimmed();
    return q.value(0);
}

// Stores one document as pending ("P") and commits it by itself, so a failure later in the batch
// does not undo it. True means that this call created the row; false means another terminal had
// just done so. Other failures are thrown again.
bool TManifestoNFe::inserir(const TDocumentoDistribuido& d)
{
    const QString chave = limpar(d.Chave);
    try {
        const int codigo = m_dados.GetCodigoGenerator(QStringLiteral("NFE_MANIFESTO"));
        // Series and number are cut from the 44-character key: characters 23 to 25 and 26 to 34,
        // counted from 1. They keep their leading zeros, as in "001" and "000001234". The XML is
        // stored only for a complete NF-e; for other schemas the column stays null and Gerar later
        // downloads it.
        m_dados.Executa(
            QStringLiteral("INSERT INTO NFE_MANIFESTO (CODIGO, CHAVE, SERIE, NUMERO, CNPJ, NOME, IE, VALOR, DT_EMISSAO, "
                           "NSU, SITUACAO, FK_EMPRESA, FK_USUARIO, DT_ENTRADA, XML) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', ?, ?, ?, ?)"),
            {codigo, chave, chave.mid(22, 3), chave.mid(25, 9), limpar(d.Cnpj).left(20), d.Nome.left(50),
             d.Ie.trimmed().left(20), d.Valor.toVariant(),
             d.Recebimento.isValid() ? QVariant(d.Recebimento.date()) : QVariant(QMetaType(QMetaType::QDate)),
             digitos(d.Nsu).left(20), empresa(), m_dados.idUsuario, agora().date(),
             d.Schema == TSchemaDFe::schprocNFe ? QVariant(d.Xml) : QVariant(QMetaType(QMetaType::QString))});
        m_dados.Commit();
        return true;
    } catch (const std::exception& e) {
        try {
            // A failing rollback is only logged. Its handler ends before the "throw" further down,
            // so what gets rethrown is the insert's own exception.
            m_dados.Rollback();
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("desfazer a insercao da nota"));
        }
        // Another terminal stored the same key a moment ago: the unique key kept one row.
        if (codigoDaChave(chave).isValid()) {
            TLog::Info(kModulo, QStringLiteral("nota ja gravada por outro terminal"), chave);
            return false;
        }
        throw;
    }
}

// Fetches and stores one batch starting after nsu. Ok is set only for 137 (nothing new) and 138
// (documents received); any other status comes back with Ok unset, and the cursor does not move.
// Buscar repeats this call and decides what to tell the user.
TLoteNSU TManifestoNFe::ConsultarLoteNSU(int uf, const QString& cnpj, const QString& nsu)
{
    TLoteNSU l;
    const TRespostaDistribuicao r =
        distribuir(uf, cnpj, nsuTexto(nsu), QString(), u("Consultando a SEFAZ a partir do NSU ") + nsu + u("..."));
    if (!r.Respondeu) {
        l.Motivo = QStringLiteral("a SEFAZ nao respondeu a consulta de distribuicao");
        return l;
    }
    l.cStat = r.cStat;
    l.Motivo = r.Motivo;
    l.UltNSU = r.UltNSU;
    l.MaxNSU = r.MaxNSU;
    l.Documentos = int(r.Documentos.size());
    if (r.Erro) {
        const QString motivo = r.Motivo.trimmed().isEmpty() ? r.TextoErro : r.Motivo;
        l.Motivo = motivo;
        if (r.cStat == 656)
            TLog::Aviso(kModulo, QStringLiteral("SEFAZ pediu intervalo entre consultas"),
                        QStringLiteral("cStat %1 | %2").arg(r.cStat).arg(motivo));
        else
            TLog::Erro(kModulo, QStringLiteral("consulta recusada pela SEFAZ"),
                       QStringLiteral("cStat %1 | %2 | %3").arg(r.cStat).arg(motivo, r.TextoErro));
        // Without a status from SEFAZ the failure is technical and is thrown. With one it is
        // returned, which lets Buscar register the wait after a 656 and choose the message.
        if (r.cStat <= 0) throw EFiscException(r.TextoErro);
        return l;
    }
    const int emp = empresa();
    if (r.cStat == 137) {
        GravarUltimoNSU(r.UltNSU, emp);
        TLog::Info(kModulo, QStringLiteral("nada novo, cursor avancado"),
                   QStringLiteral("cursor em %1 (maxNSU %2)").arg(r.UltNSU, r.MaxNSU));
        l.Ok = true;
        return l;
    }
    if (r.cStat != 138) return l;
    int novos = 0, jaTinha = 0, outros = 0;
    for (const TDocumentoDistribuido& d : r.Documentos) {
        const QString chave = limpar(d.Chave);
        // A document without a key cannot become a row; it is only counted, and the cursor still
        // passes over it.
        if (chave.isEmpty()) {
            ++outros;
            continue;
        }
        int empresaDaLinha = 0;
        QString nsuDaLinha;
        // inserir runs only when the key was not found. If it returns false, nsuDaLinha is still
        // empty and the second search below reads the row the other terminal wrote. The cursor
        // moved there belongs to the company of that row, which may not be the current one;
        // GravarUltimoNSU drops an empty or lower NSU.
        if (!codigoDaChave(chave, &empresaDaLinha, &nsuDaLinha).isValid() && inserir(d)) {
            ++novos;
        } else {
            if (!nsuDaLinha.isEmpty() || codigoDaChave(chave, &empresaDaLinha, &nsuDaLinha).isValid())
                GravarUltimoNSU(nsuDaLinha, empresaDaLinha);
            ++jaTinha;
        }
    }
    QString ult = r.UltNSU;
    if (!r.NsuRecusado.isEmpty()) {
        // The documents after the refused one come with the next call, from its NSU.
        TLog::Aviso(kModulo, QStringLiteral("documento recusado: maior que o limite para descompactar"),
                    QStringLiteral("NSU %1 | %2").arg(r.NsuRecusado, r.TextoErro));
        ++outros;
        // Example: SEFAZ answers ultNSU 1050 but the document at 1020 was refused, so the cursor
        // must stop at 1020 or those from 1021 to 1050 would be skipped. l.UltNSU gets the same
        // value because Buscar takes its next starting point from there.
        ult = r.NsuRecusado;
        l.UltNSU = ult;
    }
    // Saved after the documents. If an insert throws, the end of the batch is not recorded, and
    // the next scan asks for it again; the notes already stored then count as "ja tinha".
    GravarUltimoNSU(ult, emp);
    TLog::Info(kModulo, QStringLiteral("lote gravado"),
               QStringLiteral("recebidos %1 = novos %2 + ja tinha %3 + outros %4 | cursor em %5")
                   .arg(l.Documentos + (r.NsuRecusado.isEmpty() ? 0 : 1))
                   .arg(novos)
                   .arg(jaTinha)
                   .arg(outros)
                   .arg(ult));
    l.Ok = true;
    return l;
}

// ---- the scan (F3) ------------------------------------------------------------------------------

TResultadoBusca TManifestoNFe::Buscar()
{
    // Blocks a second scan from starting while one is running in this object, as both would use
    // the same engine and cursor.
    if (m_consultando) return TResultadoBusca::Falhou;
    const QString cnpj = cnpjEmpresa();
    const int faltam = MinutosDeEspera(cnpj);
    if (faltam > 0) {
        // The moment is read again just for the log; the decision was already made from the
        // minutes left.
        const QVariant m = m_dados.Valor(QStringLiteral("SELECT MOMENTO FROM NFE_DISTRIBUICAO_ESPERA WHERE CNPJ = ?"),
                                         {limpar(cnpj).toUpper()});
        TLog::Aviso(kModulo, QStringLiteral("busca bloqueada pelo intervalo obrigatorio"),
                    QStringLiteral("faltam %1 minuto(s) desde %2").arg(faltam).arg(m.toDateTime().toString("hh:mm")));
        TDialogo::Informar(kTitulo, u("A SEFAZ já respondeu que NÃO há documento novo para este CNPJ.\r\n\r\n") +
                                        u("Ela exige %1 minutos entre consultas nessa situação. Faltam %2 minuto(s).")
                                            .arg(kEsperaMinutos)
                                            .arg(faltam) +
                                        u("\r\n\r\nInsistir antes disso faz a SEFAZ bloquear o CNPJ por uma hora "
                                          "(Consumo Indevido).\r\nSe você JÁ TEM a chave de uma nota, use o F2 · Por "
                                          "Chave: essa consulta é direta e não entra nessa regra."));
        return TResultadoBusca::Bloqueada;
    }
    m_consultando = true;
    // Clears the flag on every way out, including an exception. Without it, a failed scan would
    // leave the search refused until the object is recreated.
    struct Fim
    {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_consultando};
    const QString passo = QStringLiteral("consulta de notas na SEFAZ");
    const QDateTime inicio = TLog::Inicio(kModulo, passo);
    try {
        const int emp = empresa();
        QString cursor = UltimoNSU(emp);
        const int uf = ufEmpresa();
        TLog::Info(kModulo, QStringLiteral("inicio da varredura"),
                   QStringLiteral("CNPJ %1 | UF %2 | ambiente %3 | a partir do NSU %4")
                       .arg(cnpj)
                       .arg(uf)
                       .arg(NomeAmbiente(), cursor));
        TLoteNSU ultimo;
        int total = 0;
        // Example: from cursor 100, a batch with ultNSU 150 and maxNSU 300 moves the cursor to
        // 150, waits and asks again; a batch reaching 300 ends the loop. It also ends on a batch
        // that is not Ok, on 137, on a cursor that stands still, or after kCiclos calls.
        for (int ciclo = 1; ciclo <= kCiclos; ++ciclo) {
            TLog::Passo(kModulo, QStringLiteral("consultando a SEFAZ"),
                        QStringLiteral("ciclo %1 de %2, a partir do NSU %3").arg(ciclo).arg(kCiclos).arg(cursor));
            ultimo = ConsultarLoteNSU(uf, cnpj, cursor);
            TLog::Info(kModulo, QStringLiteral("resposta da SEFAZ"),
                       QStringLiteral("cStat %1 (%2) | documentos %3 | ultNSU %4 | maxNSU %5")
                           .arg(ultimo.cStat)
                           .arg(ultimo.Motivo)
                           .arg(ultimo.Documentos)
                           .arg(ultimo.UltNSU, ultimo.MaxNSU));
            if (!ultimo.Ok) break;
            total += ultimo.Documentos;
            if (ultimo.cStat == 137) break;
            // The same starting point would bring the same batch again, spending calls without
            // progress. The comparison uses numbers because the texts may differ in leading zeros.
            if (valorNSU(ultimo.UltNSU) <= valorNSU(cursor)) {
                TLog::Aviso(kModulo, QStringLiteral("cursor do NSU nao avancou"),
                            QStringLiteral("pedi a partir de %1 e a SEFAZ devolveu %2").arg(cursor, ultimo.UltNSU));
                break;
            }
            cursor = ultimo.UltNSU;
            if (valorNSU(cursor) >= valorNSU(ultimo.MaxNSU)) break;
            // The authority's pace between calls, on the engine's clock (the screen keeps painting
            // behind the modal wait; no input reaches it).
            m_servicos.Aguardar(u("Aguardando o intervalo entre consultas..."),
                                [this] { m_servicos.Relogio->Aguardar(kIntervaloMs); });
        }
        // True when the loop stopped on a good batch short of the last NSU, either by the limit of
        // cycles or because the cursor stood still.
        const bool incompleta = ultimo.Ok && ultimo.cStat == 138 && !ultimo.MaxNSU.isEmpty() &&
                                valorNSU(ultimo.UltNSU) < valorNSU(ultimo.MaxNSU);
        // The last answer decides, not the whole scan: documents in the first cycle followed by
        // 137 in the second still register the wait. Without this, the next click would query
        // SEFAZ inside the compulsory interval.
        if (ultimo.cStat == 137 || ultimo.cStat == 656)
            registrarEspera(ultimo.cStat);
        else if (total > 0)
            limparEspera();
        TLog::Fim(kModulo, passo, QStringLiteral("%1 documento(s), cursor em %2").arg(total).arg(ultimo.UltNSU), inicio);

        if (ultimo.Ok && total == 0) {
            TDialogo::Informar(kTitulo, u("Consulta concluída com sucesso.\r\n\r\nA SEFAZ não tem documento novo para "
                                          "este CNPJ.") +
                                            AvisoHomologacao());
            return TResultadoBusca::SemNovidade;
        }
        if (ultimo.Ok && !incompleta) {
            TDialogo::Informar(kTitulo, u("Consulta concluída: %1 documento(s) recebido(s).").arg(total));
            return TResultadoBusca::Concluida;
        }
        if (ultimo.Ok) {
            // The distance between two NSUs, hence "cerca de" in the message: a number in the
            // range need not be a document for this company. The clicks are this rest divided by
            // 1000 and rounded up: for 2500, (2500 + 999) / 1000 gives 3.
            const qint64 resto = std::max<qint64>(0, valorNSU(ultimo.MaxNSU) - valorNSU(ultimo.UltNSU));
            TLog::Aviso(kModulo, QStringLiteral("varredura incompleta"),
                        QStringLiteral("parou no NSU %1 de %2 | faltam cerca de %3 documento(s)")
                            .arg(ultimo.UltNSU, ultimo.MaxNSU)
                            .arg(resto));
            TDialogo::Avisar(kTitulo, u("%1 documento(s) recebido(s) nesta rodada.\r\n\r\nAINDA FALTAM cerca de %2 "
                                        "documento(s) na SEFAZ.\r\nClique em Buscar mais %3 vez(es) para trazer o "
                                        "restante.\r\n\r\n(cursor no NSU %4 de %5)")
                                          .arg(total)
                                          .arg(resto)
                                          .arg((resto + 999) / 1000)
                                          .arg(ultimo.UltNSU, ultimo.MaxNSU));
            return TResultadoBusca::Incompleta;
        }
        if (ultimo.cStat == 656) {
            TDialogo::Informar(kTitulo, MensagemRetorno(656, ultimo.Motivo));
            return TResultadoBusca::Falhou;
        }
        TLog::Erro(kModulo, QStringLiteral("consulta nao concluida"),
                   QStringLiteral("cStat %1 | %2").arg(ultimo.cStat).arg(ultimo.Motivo));
        QString texto = MensagemRetorno(ultimo.cStat, ultimo.Motivo);
        if (ultimo.cStat <= 0) texto += u("\r\n\r\nRegistro em: ") + TLog::Caminho(kModulo);
        TDialogo::Avisar(kTitulo, texto);
        return TResultadoBusca::Falhou;
    } catch (const std::exception& e) {
        // Logged and thrown again, so the caller still has to handle it. Batches stored before the
        // failure remain, as each was committed on its own.
        TLog::Erro(kModulo, passo, textoDe(e));
        throw;
    }
}

// ---- the search by key (F2) ---------------------------------------------------------------------

bool TManifestoNFe::LocalizarPorChave(const QString& chaveDigitada)
{
    // Checks what can be checked locally before spending a call to SEFAZ. An empty key returns
    // without a message; a wrong length and a check digit that does not match each get their own.
    const QString chave = limpar(chaveDigitada);
    if (chave.isEmpty()) return false;
    if (chave.size() != 44) {
        TDialogo::Avisar(kTitulo, u("Chave inválida. Ela deve conter exatamente 44 caracteres.\r\nA chave digitada tem "
                                    "%1.")
                                      .arg(chave.size()));
        return false;
    }
    if (!FiscDFeUtil::ValidarChave(chave)) {
        TLog::Aviso(kModulo, QStringLiteral("chave recusada antes da consulta"),
                    chave + QStringLiteral(" | digito verificador nao confere"));
        TDialogo::Avisar(kTitulo, u("Esta chave não é válida: o dígito verificador não confere.\r\n\r\nConfira os 44 "
                                    "números na DANFE. Se você usou leitor de código de barras, bipe de novo — leitura "
                                    "torta chega aos 44 dígitos e passa despercebida."));
        return false;
    }
    return ConsultarPorChave(ufEmpresa(), cnpjEmpresa(), chave);
}

// True only when a new row entered the list; a note that was already there gives false, even
// though it was found. The compulsory wait is neither consulted nor recorded here, since it
// concerns only the scan by NSU.
bool TManifestoNFe::ConsultarPorChave(int uf, const QString& cnpjDado, const QString& chaveDada)
{
    const QString chave = limpar(chaveDada);
    const QString cnpj = limpar(cnpjDado);
    if (chave.size() != 44) {
        TDialogo::Mensagem(u("Chave inválida. Ela deve conter exatamente 44 caracteres."));
        return false;
    }
    TLog::Passo(kModulo, QStringLiteral("consultando a SEFAZ por chave"),
                QStringLiteral("%1 | ambiente %2").arg(chave, NomeAmbiente()));
    const TRespostaDistribuicao r = distribuir(uf, cnpj, QString(), chave, u("Consultando a nota na SEFAZ..."));
    if (!r.Respondeu) {
        TLog::Erro(kModulo, QStringLiteral("consulta por chave sem resposta"), chave);
        TDialogo::Avisar(kTitulo, u("Não foi possível consultar esta chave na SEFAZ.\r\n\r\n") + MensagemRetorno(0, {}) +
                                      u("\r\n\r\nRegistro em: ") + TLog::Caminho(kModulo));
        return false;
    }
    if (r.Erro) {
        const QString motivo = r.Motivo.trimmed().isEmpty() ? r.TextoErro : r.Motivo;
        TLog::Erro(kModulo, QStringLiteral("consulta por chave recusada"),
                   QStringLiteral("%1 | cStat %2 | %3 | %4").arg(chave).arg(r.cStat).arg(motivo, r.TextoErro));
        // The same rule as in the scan: without a status the failure is thrown, with one it
        // becomes a message.
        if (r.cStat <= 0) throw EFiscException(r.TextoErro);
        TDialogo::Avisar(kTitulo, MensagemRetorno(r.cStat, motivo));
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("resposta da SEFAZ (por chave)"),
               QStringLiteral("cStat %1 (%2) | documentos %3 | chave %4")
                   .arg(r.cStat)
                   .arg(r.Motivo)
                   .arg(int(r.Documentos.size()))
                   .arg(chave));
    if (r.cStat == 137) {
        TDialogo::Informar(kTitulo, u("A SEFAZ não localizou esta nota para o CNPJ ") + cnpj +
                                        u(".\r\n\r\nA busca por chave só traz documento em que a sua empresa é a "
                                          "DESTINATÁRIA. Confira se a chave está correta e se a nota foi mesmo emitida "
                                          "para você.") +
                                        AvisoHomologacao());
        return false;
    }
    if (r.cStat != 138) {
        TDialogo::Avisar(kTitulo, MensagemRetorno(r.cStat, r.Motivo));
        return false;
    }
    bool achou = false, inseriu = false, jaListada = false;
    QString situacao;
    for (const TDocumentoDistribuido& d : r.Documentos) {
        const QString k = limpar(d.Chave);
        if (k.isEmpty()) continue;
        achou = true;
        // A complete NF-e is taken whatever its situation field says; any other schema must be
        // marked as authorised. The refused situation is kept for the final message.
        if (d.Schema != TSchemaDFe::schprocNFe && d.Situacao != TSituacaoDFe::snAutorizado) {
            situacao = situacaoTexto(d.Situacao);
            continue;
        }
        if (codigoDaChave(k).isValid()) {
            jaListada = true;
        } else if (inserir(d)) {
            inseriu = true;
        } else {
            jaListada = true;
        }
    }
    // The answer may hold several documents, and the messages go by priority: a note inserted wins
    // over one already listed, and the situation is mentioned only if neither happened.
    if (!achou) {
        TDialogo::Avisar(kTitulo, u("A SEFAZ respondeu, mas não veio documento para esta chave.\r\n\r\nRetorno: %1 - %2")
                                      .arg(r.cStat)
                                      .arg(r.Motivo));
    } else if (inseriu) {
        TDialogo::Informar(kTitulo, u("Nota localizada e incluída na lista de manifestação."));
    } else if (jaListada) {
        TDialogo::Informar(kTitulo, u("Nota localizada. Ela JÁ ESTAVA na lista — procure pela chave digitada."));
    } else {
        TDialogo::Avisar(kTitulo, u("Nota localizada, mas a situação dela na SEFAZ é ") + situacao +
                                      u(".\r\n\r\nNota que não está autorizada não entra na lista de manifestação."));
    }
    return inseriu;
}

// ---- manifestation ------------------------------------------------------------------------------

TBotoesManifesto TManifestoNFe::Botoes(const QString& situacao)
{
    // More than a matter of buttons: Gerar tests the same result before it imports. "A" still
    // allows accepting or refusing, because awareness is not the final answer, while "M" and "C"
    // leave only the generation, which may be repeated.
    const QString s = situacao.trimmed();
    TBotoesManifesto b;
    if (s == QLatin1String("P")) {
        b.Aceitar = b.Recusar = b.Ciencia = true;
    } else if (s == QLatin1String("A")) {
        b.Aceitar = b.Recusar = b.Gerar = true;
    } else if (s == QLatin1String("M") || s == QLatin1String("C")) {
        b.Gerar = true;
    }
    // "D" (not ours), "N" (not performed) and an empty situation: nothing to do.
    return b;
}

// These letters are written to SITUACAO and read back by Compor and Botoes, so a change here must
// be made there too.
QString TManifestoNFe::LetraDoEvento(TFiscTipoEvento tipo)
{
    switch (tipo) {
    case TFiscTipoEvento::teManifDestConfirmacao: return QStringLiteral("M");
    case TFiscTipoEvento::teManifDestCiencia: return QStringLiteral("A");
    case TFiscTipoEvento::teManifDestDesconhecimento: return QStringLiteral("D");
    case TFiscTipoEvento::teManifDestOperNaoRealizada: return QStringLiteral("N");
    default: return {};
    }
}

// Sends the event first and changes the row only after SEFAZ accepts it, so a refusal or a failed
// call leaves the note as it was. True means that SEFAZ registered the event.
bool TManifestoNFe::EnviarManifestacao(int codigo, const QString& chaveDada, const QString& cnpjDado,
                                    TFiscTipoEvento tipo)
{
    const TNotaManifesto nota = Ler(codigo);
    const QString descricao = DescreverNota(&nota);
    TLog::Passo(kModulo, QStringLiteral("preparando a manifestacao"), descricao);
    try {
        configurar();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("falha ao preparar o envio"),
                   QStringLiteral("%1 | %2").arg(nomeDaClasse(e), textoDe(e)));
        TDialogo::Mensagem(u("Nao foi possivel preparar o envio da manifestacao:\r\n\r\n") + textoDe(e) +
                           u("\r\n\r\nNada foi registrado."));
        return false;
    }
    const QString chave = limpar(chaveDada);
    const QString letra = LetraDoEvento(tipo);
    TFiscNFeServicos& motor = *m_motor;
    motor.NotasFiscais().Clear();
    // The engine keeps the events of the previous call. Without this, they would go out again in
    // the same batch, and the result read from item 0 below might belong to another note.
    motor.EventoNFe().Evento().Clear();
    TInfEvento& ev = motor.EventoNFe().Evento().New().InfEvento;
    ev.cOrgao = 91;
    ev.chNFe = chave;
    ev.CNPJ = limpar(cnpjDado);
    ev.dhEvento = agora();
    ev.tpEvento = tipo;
    ev.nSeqEvento = 1;
    TLog::Passo(kModulo, QStringLiteral("enviando evento de manifestacao"),
                QStringLiteral("%1 | chave %2").arg(letra, chave));
    bool processado = false;
    QString erro, classe;
    m_servicos.Aguardar(u("Enviando a manifestação à SEFAZ..."), [&] {
        try {
            processado = motor.EnviarEvento(1);
        } catch (const std::exception& e) {
            erro = textoDe(e);
            classe = nomeDaClasse(e);
        }
    });
    // The class name marks the exception rather than the text, which may be empty.
    if (!classe.isEmpty()) {
        TLog::Erro(kModulo, QStringLiteral("excecao ao enviar o evento"),
                   QStringLiteral("%1 | chave %2 | %3").arg(classe, chave, erro));
        TDialogo::Mensagem(u("Nao foi possivel enviar a manifestacao:\r\n\r\n") + erro + u("\r\n\r\nNada foi registrado."));
        return false;
    }
    // Two levels of answer: here the batch as a whole, further down the status of the event inside
    // it. A processed batch may still carry a rejected event.
    if (!processado) {
        TLog::Erro(kModulo, QStringLiteral("lote do evento nao processado"), chave);
        TDialogo::Mensagem(u("A SEFAZ nao processou o lote do evento.\r\nNada foi registrado. Tente novamente."));
        return false;
    }
    int cStat = 0;
    QString resultado = QStringLiteral("a SEFAZ nao devolveu o resultado do evento");
    QString protocolo;
    const TRetEventoNFe& ret = motor.WebServices().EnvEvento().EventoRetorno();
    if (ret.retEvento.Count() > 0) {
        const TRetInfEvento& ri = ret.retEvento.Items(0).RetInfEvento;
        cStat = ri.cStat;
        resultado = QStringLiteral("%1 - %2").arg(ri.cStat).arg(ri.xMotivo);
        protocolo = ri.nProt;
    }
    // Only these three statuses count as registered. With no event in the answer cStat is still 0
    // and ends up here too, with the text set above as the reason.
    if (cStat != 135 && cStat != 136 && cStat != 155) {
        TLog::Erro(kModulo, QStringLiteral("evento REJEITADO pela SEFAZ"),
                   QStringLiteral("%1 | %2 | %3").arg(letra, descricao, resultado));
        TDialogo::Mensagem(u("A SEFAZ REJEITOU a manifestacao desta nota:\r\n\r\n") + resultado +
                           u("\r\n\r\nChave: ") + chaveDada.trimmed());
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("evento aceito pela SEFAZ"),
               QStringLiteral("%1 | %2 | %3 | protocolo %4").arg(letra, descricao, resultado, protocolo));
    try {
        QSqlQuery q =
            m_dados.Executa(QStringLiteral("UPDATE NFE_MANIFESTO SET SITUACAO = ? WHERE CODIGO = ?"), {letra, codigo});
        // A row deleted meanwhile makes the UPDATE succeed without changing anything. Throwing
        // sends that case to the same warning as a database failure, since the event already
        // exists at SEFAZ.
        if (q.numRowsAffected() != 1) throw EFiscException(QStringLiteral("a nota não está mais na lista"));
        m_dados.Commit();
        TLog::Info(kModulo, QStringLiteral("situacao gravada no sistema"),
                   QStringLiteral("SITUACAO=%1 | protocolo %2").arg(letra, protocolo));
    } catch (const std::exception& e) {
        try {
            m_dados.Rollback();
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("desfazer a situacao da nota"));
        }
        TLog::Erro(kModulo, QStringLiteral("SEFAZ ACEITOU mas o sistema NAO gravou"),
                   QStringLiteral("%1 | protocolo %2 | %3 | %4").arg(descricao, protocolo, nomeDaClasse(e), textoDe(e)));
        TDialogo::Mensagem(u("A SEFAZ registrou a manifestacao (protocolo ") + protocolo +
                           u("), mas o sistema nao conseguiu gravar a situacao desta nota:\r\n\r\n") + textoDe(e) +
                           u("\r\n\r\nNAO manifeste de novo - a SEFAZ vai recusar por duplicidade. Chame o suporte com "
                             "o log de hoje."));
    }
    if (cStat == 136)
        TDialogo::Mensagem(u("Evento registrado, mas ainda NAO vinculado a NF-e na SEFAZ (cStat 136).\r\nO XML pode "
                             "demorar para ficar disponivel."));
    // Also reached when the local update failed: the event stands at SEFAZ, and the message above
    // told the user not to send it again.
    return true;
}

// ---- generation ---------------------------------------------------------------------------------

bool TManifestoNFe::MarcarCompraGerada(int codigo, const QString& chaveDada)
{
    // Marks the note as "C" only if this company has a purchase with the same key whose STATUS is
    // not "C"; otherwise nothing changes and the result is false. The two letters belong to
    // different columns: in COMPRA it excludes the purchase, in NFE_MANIFESTO it says that one
    // exists. COALESCE is needed because a null compared with "<>" is not true, and a purchase
    // without status would be missed.
    const QString chave = limpar(chaveDada);
    if (chave.size() != 44) return false;
    const QVariant c = m_dados.Valor(QStringLiteral("SELECT FIRST 1 ID FROM COMPRA WHERE CHAVE = ? AND EMPRESA = ? "
                                                    "AND COALESCE(STATUS, '') <> 'C'"),
                                     {chave, empresa()});
    if (!c.isValid() || c.isNull()) return false;
    m_dados.Executa(QStringLiteral("UPDATE NFE_MANIFESTO SET SITUACAO = 'C' WHERE CODIGO = ?"), {codigo});
    m_dados.Commit();
    return true;
}

QString TManifestoNFe::GuardarXml(const QString& xml, const QString& chave)
{
    return SalvarXmlCompra(xml, chave);
}

// False makes Gerar download the XML again. A text that does not load or that raises alerts is
// unusable. If the validation itself throws, the XML loaded but could not be judged, and it is
// accepted. The engine is left with this note loaded, which is why other methods clear it first.
bool TManifestoNFe::XmlUtilizavel(const QString& xml)
{
    TFiscNFeServicos& motor = *m_motor;
    motor.NotasFiscais().Clear();
    try {
        if (!motor.NotasFiscais().LoadFromString(xml) || motor.NotasFiscais().Count() == 0) return false;
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("XML guardado nao carregou"),
                    QStringLiteral("%1 | %2").arg(nomeDaClasse(e), textoDe(e)));
        motor.NotasFiscais().Clear();
        return false;
    }
    try {
        motor.NotasFiscais().Validar();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("nao foi possivel validar o XML guardado"),
                    QStringLiteral("%1 | %2").arg(nomeDaClasse(e), textoDe(e)));
        return true;
    }
    return motor.NotasFiscais().Items(0).Alertas().trimmed().isEmpty();
}

// Returns nothing: success is the XML written to the row, which Gerar reads again afterwards. On
// the ways out that show a message, the row keeps the XML it had.
void TManifestoNFe::BaixarXml(int codigo, const QString& chaveDada)
{
    configurar();
    const QString chave = limpar(chaveDada);
    const QString cnpj = digitos(cnpjEmpresa());
    TLog::Passo(kModulo, QStringLiteral("baixando o XML da nota"), chave);
    const TRespostaDistribuicao r = distribuir(ufEmpresa(), cnpj, QString(), chave, u("Baixando o XML da nota..."));
    const QString liberar = u("Manifeste a CIÊNCIA da operação (F7) e tente de novo em alguns minutos.");
    if (!r.Respondeu) {
        TLog::Erro(kModulo, QStringLiteral("download do XML sem resposta"), chave);
        TDialogo::Avisar(kTitulo, u("Não foi possível baixar o XML desta nota.\r\n\r\n") + MensagemRetorno(0, {}) +
                                      u("\r\n\r\nRegistro em: ") + TLog::Caminho(kModulo));
        return;
    }
    if (r.Erro) {
        const QString motivo = r.Motivo.trimmed().isEmpty() ? r.TextoErro : r.Motivo;
        TLog::Erro(kModulo, QStringLiteral("download do XML recusado"),
                   QStringLiteral("%1 | cStat %2 | %3 | %4").arg(chave).arg(r.cStat).arg(motivo, r.TextoErro));
        if (r.cStat <= 0)
            throw EFiscException(r.TextoErro + u("\r\n\r\nA SEFAZ so disponibiliza notas com ate 90 dias de emissao.\r\n"
                                                 "Depois de confirmada, a NF-e pode demorar um pouco para ser liberada "
                                                 "para download no portal nacional."));
        TDialogo::Avisar(kTitulo, u("Não foi possível baixar o XML desta nota.\r\n\r\n") + MensagemRetorno(r.cStat, motivo));
        return;
    }
    TLog::Info(kModulo, QStringLiteral("resposta do download"),
               QStringLiteral("cStat %1 (%2) | documentos %3 | chave %4")
                   .arg(r.cStat)
                   .arg(r.Motivo)
                   .arg(int(r.Documentos.size()))
                   .arg(chave));
    if (r.cStat == 137) {
        TDialogo::Informar(kTitulo, u("O XML completo desta nota ainda NÃO está disponível na SEFAZ.\r\n\r\n") + liberar);
        return;
    }
    if (r.cStat != 138) {
        TDialogo::Avisar(kTitulo, u("Não foi possível baixar o XML desta nota.\r\n\r\n") + MensagemRetorno(r.cStat, r.Motivo));
        return;
    }
    QString xml;
    // The full NF-e of this very key is required; a document of another schema or key does not
    // count. The comparison uses cleaned keys on both sides.
    for (const TDocumentoDistribuido& d : r.Documentos)
        if (d.Schema == TSchemaDFe::schprocNFe && limpar(d.Chave) == chave) xml = d.Xml;
    if (xml.isEmpty()) {
        TLog::Aviso(kModulo, QStringLiteral("lote sem a NF-e completa"),
                    QStringLiteral("%1 | %2 documento(s), nenhum procNFe").arg(chave).arg(int(r.Documentos.size())));
        TDialogo::Informar(kTitulo, u("A SEFAZ respondeu, mas ainda não liberou o XML completo desta nota.\r\n\r\n") + liberar);
        return;
    }
    m_dados.Executa(QStringLiteral("UPDATE NFE_MANIFESTO SET XML = ? WHERE CODIGO = ?"), {xml, codigo});
    m_dados.Commit();
}

// Takes a note to the import window: checks its situation and key, gets a usable XML, downloading
// it if needed, and calls importar with it. True means that importar returned normally, not that a
// purchase was saved; the row's SITUACAO tells that.
bool TManifestoNFe::Gerar(int codigo, const std::function<void(const QString&)>& importar)
{
    m_motor->NotasFiscais().Clear();
    const TNotaManifesto nota = Ler(codigo);
    if (nota.Codigo <= 0) {
        TDialogo::Mensagem(u("Não existe XML a ser lido!"));
        return false;
    }
    if (!Botoes(nota.Situacao).Gerar) return false;
    const QString chave = limpar(nota.Chave);
    if (chave.size() != 44) {
        TDialogo::Mensagem(u("Chave inválida. Ela deve conter exatamente 44 caracteres."));
        return false;
    }
    // The order matters: MarcarCompraGerada runs first and corrects the situation if a purchase
    // already exists, even when the user then declines. The question appears only in that case.
    if (MarcarCompraGerada(codigo, chave) &&
        !TDialogo::Confirmar(QStringLiteral("Confirmação"), u("Compra já foi gerada, deseja continuar?")))
        return false;
    auto xmlDaLinha = [&] {
        const QVariant v = m_dados.Valor(QStringLiteral("SELECT XML FROM NFE_MANIFESTO WHERE CODIGO = ?"), {codigo});
        return v.isNull() ? QString() : v.toString();
    };
    QString xml = xmlDaLinha();
    // The download result comes back through the row, so it is read again. If nothing new arrived,
    // the text stored before is what goes on to the import, and only an empty one stops it.
    if (xml.trimmed().isEmpty() || !XmlUtilizavel(xml)) {
        BaixarXml(codigo, chave);
        xml = xmlDaLinha();
    }
    if (xml.trimmed().isEmpty()) {
        TLog::Aviso(kModulo, QStringLiteral("importacao abortada: sem XML"), chave);
        return false;
    }
    TLog::Passo(kModulo, QStringLiteral("abrindo a importacao da compra"), chave);
    // Runs after the import whether it returned or threw, because the purchase may have been saved
    // before the failure. MarcarCompraGerada looks for it in the database, so a cancelled import
    // does not change the situation. A file that could not be written is only logged.
    auto depois = [&] {
        const QString guardado = xmlDaLinha();
        if (!guardado.trimmed().isEmpty() && GuardarXml(guardado, chave).isEmpty())
            TLog::Aviso(kModulo, QStringLiteral("XML da compra nao gravado na pasta"), chave);
        MarcarCompraGerada(codigo, chave);
    };
    try {
        importar(xml);
    } catch (const std::exception&) {
        depois();
        throw;
    }
    depois();
    return true;
}

/*
 * Lists the current company's service invoices for a period and situation, totals them, and runs
 * the user's actions on one of them. Atualizar stores the filter and loads the rows; the totals
 * come from a separate query with the same filter. User actions take only a row code and start by
 * rereading that row through lerParaAcao, so their checks run on the stored state and not on what
 * the screen shows. Cancelling, querying, deleting and PDF work go to the NFS-e module; afterwards
 * AtualizarLinha brings the changed row and the totals back in step.
 */
#include "backoffice/nfse/ListaNFSe.h"

#include "backoffice/nfse/DmNFSe.h"
#include "backoffice/os/OSController.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "common/integracao/Programas.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/relatorios/WhatsApp.h"
#include "common/base/Ambiente.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <cmath>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kTitulo = QStringLiteral("NFS-e Emitidas");
const QString kSoAutorizadaOuCancelada = QStringLiteral("DANFSE disponível somente para NFS-e autorizada ou cancelada.");

// Atualizar and Ler both append their WHERE to this text, so it must end with a space and their
// conditions need the M alias. lerLinha reads the columns by name: one added there has to be added
// here too. The LEFT JOIN keeps notes whose client row is gone.
const char* const kSelecao =
    "SELECT M.CODIGO, M.FK_OS, M.NUMERO_RPS, M.SERIE_RPS, M.NUMERO_NFSE, M.DATA_EMISSAO, M.COD_SERVICO_LC116, "
    "M.VALOR_SERVICOS, M.VALOR_ISS, M.SITUACAO, M.MOTIVO, M.LINK, M.CODIGO_VERIFICACAO, M.CHAVE_NACIONAL, M.XML, "
    "P.RAZAO AS CLIENTE, P.CELULAR1, P.FONE1 FROM NFSE_MASTER M LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE ";

// Trimming lets the exact comparisons with codes such as "2" hold even if the column comes padded
// with spaces. Null and blank both end up as an empty string.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Null numbers become 0, which is why Cancelar tests fkOs > 0 before writing to the service order.
TLinhaNFSe lerLinha(const QSqlRecord& r)
{
    TLinhaNFSe l;
    l.codigo = r.value(QStringLiteral("CODIGO")).toInt();
    l.fkOs = r.value(QStringLiteral("FK_OS")).toInt();
    l.numeroRps = r.value(QStringLiteral("NUMERO_RPS")).toInt();
    l.serieRps = texto(r.value(QStringLiteral("SERIE_RPS")));
    l.numeroNfse = texto(r.value(QStringLiteral("NUMERO_NFSE")));
    const QVariant d = r.value(QStringLiteral("DATA_EMISSAO"));
    // The driver may deliver the column as a plain date or with a time; a plain date becomes
    // midnight of that day.
    l.dataEmissao = d.typeId() == QMetaType::QDate ? QDateTime(d.toDate(), QTime(0, 0)) : d.toDateTime();
    l.codServico = texto(r.value(QStringLiteral("COD_SERVICO_LC116")));
    l.valorServicos = Currency::fromVariant(r.value(QStringLiteral("VALOR_SERVICOS")));
    l.valorIss = Currency::fromVariant(r.value(QStringLiteral("VALOR_ISS")));
    l.situacao = texto(r.value(QStringLiteral("SITUACAO")));
    l.motivo = texto(r.value(QStringLiteral("MOTIVO")));
    l.link = texto(r.value(QStringLiteral("LINK")));
    l.codigoVerificacao = texto(r.value(QStringLiteral("CODIGO_VERIFICACAO")));
    l.chaveNacional = texto(r.value(QStringLiteral("CHAVE_NACIONAL")));
    // Kept exactly as stored, unlike the other texts, because VerXml writes this content to disk.
    l.xml = r.value(QStringLiteral("XML")).toString();
    l.cliente = texto(r.value(QStringLiteral("CLIENTE")));
    l.celular = texto(r.value(QStringLiteral("CELULAR1")));
    l.fone = texto(r.value(QStringLiteral("FONE1")));
    return l;
}

// True only for the first button, "Sim". Any other result counts as no, so the destructive actions
// that ask here stop.
bool perguntaSimNao(TTipoDialogo tipo, const QString& titulo, const QString& pergunta)
{
    return ServicoDialogo::Atual().Perguntar(tipo, titulo, pergunta, {QStringLiteral("Sim"), QStringLiteral("Não")}, {},
                                             {}, 1) == 0;
}

} // namespace

// Starts with the month to date: opened on 17 March, the filter runs from 1 to 17 March. No query
// runs here; the list stays empty until Atualizar.
TListaNFSe::TListaNFSe(TDados& dados, TDmNFSe& dm) : FDados(dados), FDm(dm)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    FFiltro.inicio = QDate(hoje.year(), hoje.month(), 1);
    FFiltro.fim = hoje;
}

TListaNFSe::~TListaNFSe() = default;

// The order is a contract with CodigoSituacao: the position of a text is its situation code, and
// position 0 means no filter. Reordering the texts would filter by the wrong code.
QStringList TListaNFSe::Situacoes()
{
    return {QStringLiteral("Todas"), QStringLiteral("Pendentes"), QStringLiteral("Autorizadas"), QStringLiteral("Canceladas"),
            QStringLiteral("Com erro")};
}

// Index 2 ("Autorizadas") gives "2". Index 0 and anything outside 1 to 4 give an empty string,
// which the queries take as no condition on the situation.
QString TListaNFSe::CodigoSituacao(int indice)
{
    return indice >= 1 && indice <= 4 ? QString::number(indice) : QString();
}

// For display only; the actions compare the codes themselves. Empty and unknown codes read as
// pending, and CorSituacao falls back the same way, so text and colour agree.
QString TListaNFSe::TextoSituacao(const QString& codigo)
{
    if (codigo == QLatin1String("2")) return QStringLiteral("AUTORIZADA");
    if (codigo == QLatin1String("3")) return QStringLiteral("CANCELADA");
    if (codigo == QLatin1String("4")) return QStringLiteral("ERRO");
    return QStringLiteral("PENDENTE");
}

QColor TListaNFSe::CorSituacao(const QString& codigo)
{
    if (codigo == QLatin1String("2")) return QColor(76, 175, 80);
    if (codigo == QLatin1String("3")) return QColor(131, 131, 131);
    if (codigo == QLatin1String("4")) return QColor(219, 68, 68);
    return QColor(43, 134, 215);
}

// One width per grid column, in column order, as shares of the usable width. The shares add up to
// 0.99, leaving a little slack: a client width of 1034 gives w = 1000 and widths 45, 50, 70, 90,
// 75, 220, 60, 80, 70 and 230, together 990. At 934 or less the widths stop shrinking and are
// computed from 900.
QVector<int> TListaNFSe::LargurasColunas(int larguraCliente)
{
    const int w = std::max(900, larguraCliente - 34);
    QVector<int> r;
    for (double f : {0.045, 0.05, 0.07, 0.09, 0.075, 0.22, 0.06, 0.08, 0.07, 0.23}) r << int(std::lround(w * f));
    return r;
}

// ---- the list ------------------------------------------------------------------------------------

void TListaNFSe::Atualizar(const TFiltroNFSe& filtro)
{
    // Stored because somar reads the filter from here, also when AtualizarLinha calls it long
    // after the listing.
    FFiltro = filtro;
    QString onde = QStringLiteral("WHERE M.FKEMPRESA = ? AND M.DATA_EMISSAO >= ? AND M.DATA_EMISSAO <= ?");
    QVariantList p{FDados.idEmpresa, filtro.inicio, filtro.fim};
    const QString s = CodigoSituacao(filtro.situacao);
    if (!s.isEmpty()) {
        // The placeholder and its value are added together and last, since the values bind by
        // position.
        onde += QStringLiteral(" AND M.SITUACAO = ?");
        p << s;
    }
    FLinhas.clear();
    QSqlQuery q = FDados.Executa(QLatin1String(kSelecao) + onde + QStringLiteral(" ORDER BY M.CODIGO DESC"), p);
    while (q.next()) FLinhas << lerLinha(q.record());
    somar();
}

// Repeats the conditions of Atualizar without the M alias, so a change to one filter must be made
// in both or the totals stop matching the rows. Summing in the database keeps the figures right
// after a single-row refresh. With rows of 100.00 in "2", 40.00 in "3" and 70.00 in "4", the count
// is 3, authorised 100.00 and cancelled 40.00.
void TListaNFSe::somar()
{
    QString onde = QStringLiteral("WHERE FKEMPRESA = ? AND DATA_EMISSAO >= ? AND DATA_EMISSAO <= ?");
    QVariantList p{FDados.idEmpresa, FFiltro.inicio, FFiltro.fim};
    const QString s = CodigoSituacao(FFiltro.situacao);
    if (!s.isEmpty()) {
        onde += QStringLiteral(" AND SITUACAO = ?");
        p << s;
    }
    // SUM over no matching rows is null in SQL; COALESCE turns it into 0. A situation filter
    // applies to both sums, so listing only "2" leaves the cancelled total at 0.
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN SITUACAO = '2' THEN VALOR_SERVICOS END), 0), "
                       "COALESCE(SUM(CASE WHEN SITUACAO = '3' THEN VALOR_SERVICOS END), 0) FROM NFSE_MASTER ") +
            onde,
        p);
    // Cleared first so that a query without a row cannot leave the figures of the previous filter.
    FQuantidade = 0;
    FTotalAutorizadas = FTotalCanceladas = Currency();
    if (q.next()) {
        FQuantidade = q.value(0).toInt();
        FTotalAutorizadas = Currency::fromVariant(q.value(1));
        FTotalCanceladas = Currency::fromVariant(q.value(2));
    }
}

// Replaces the row in place, or removes it when it no longer exists; a code that is not listed
// only renews the totals. The row is not tested against the filter: a note cancelled while
// "Autorizadas" is listed stays visible as cancelled until the next Atualizar, though the count
// already leaves it out.
void TListaNFSe::AtualizarLinha(int codigo)
{
    const int i = Indice(codigo);
    const std::optional<TLinhaNFSe> l = Ler(codigo);
    if (i >= 0) {
        if (l) FLinhas[i] = *l;
        else FLinhas.remove(i);
    }
    somar();
}

// Position in the current list, or -1. It holds only until the list changes, as a removal shifts
// the rows after it.
int TListaNFSe::Indice(int codigo) const
{
    for (int i = 0; i < FLinhas.size(); ++i)
        if (FLinhas.at(i).codigo == codigo) return i;
    return -1;
}

QString TListaNFSe::Resumo() const
{
    return QString::number(FQuantidade) + QStringLiteral(" NFS-e no período");
}

// Ignores the period and situation filter but keeps the company condition, so a code belonging to
// another company comes back as not found.
std::optional<TLinhaNFSe> TListaNFSe::Ler(int codigo)
{
    QSqlQuery q = FDados.Executa(QLatin1String(kSelecao) + QStringLiteral("WHERE M.CODIGO = ? AND M.FKEMPRESA = ?"),
                                 {codigo, FDados.idEmpresa});
    if (!q.next()) return std::nullopt;
    return lerLinha(q.record());
}

// The row as it is now. Gone: told and taken out of the list. Changed since the listing: the
// list shows the new state; the action goes on with the row as it is now (its checks decide).
std::optional<TLinhaNFSe> TListaNFSe::lerParaAcao(int codigo)
{
    // No valid code means nothing to act on, and the action ends without a message.
    if (codigo <= 0) return std::nullopt;
    const std::optional<TLinhaNFSe> l = Ler(codigo);
    const int i = Indice(codigo);
    if (!l) {
        TDialogo::Avisar(kTitulo, QStringLiteral("O registro %1 nao existe mais (foi excluido em outro terminal). A lista "
                                                 "foi atualizada.")
                                      .arg(codigo));
        AtualizarLinha(codigo);
        return std::nullopt;
    }
    // The comparison needs the listed copy, so it comes before AtualizarLinha overwrites it.
    if (i >= 0 && FLinhas.at(i).situacao != l->situacao) {
        TDialogo::Avisar(kTitulo, QStringLiteral("A NFS-e %1 mudou em outro terminal desde a listagem: agora esta %2. A "
                                                 "lista foi atualizada.")
                                      .arg(l->numeroNfse.isEmpty() ? QStringLiteral("(RPS %1)").arg(l->numeroRps) : l->numeroNfse,
                                           TextoSituacao(l->situacao)));
        AtualizarLinha(codigo);
    } else if (i >= 0) {
        // Same situation: the other fields, such as link or XML, are still refreshed, without the
        // cost of summing again.
        FLinhas[i] = *l;
    }
    return l;
}

// Maps column names to trimmed texts. The keys are forced to upper case so that lookups such as
// "RAZAO" work whatever case the driver reports. Without a company row the map stays empty.
TEmpresaDanfse TListaNFSe::empresa()
{
    TEmpresaDanfse e;
    QSqlQuery q = FDados.Executa(QStringLiteral("SELECT RAZAO, FANTASIA, CNPJ, IM, IE, ENDERECO, NUMERO, COMPLEMENTO, "
                                                "BAIRRO, CEP, CIDADE, UF, FONE FROM EMPRESA WHERE CODIGO = ?"),
                                 {FDados.idEmpresa});
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) e.insert(r.fieldName(i).toUpper(), texto(r.value(i)));
    }
    return e;
}

// Cancelling has no permission of its own: it follows the "EXCLUIR" button right. A user without
// it can still go on in Cancelar through a supervisor's consent.
bool TListaNFSe::PodeCancelar() const
{
    return FDados.eSupervisor || FDados.PermissaoBotao(QStringLiteral("EXCLUIR")) == QLatin1String("S");
}

// ---- actions -------------------------------------------------------------------------------------

void TListaNFSe::Consultar(int codigo)
{
    if (!lerParaAcao(codigo)) return;
    QString msg;
    // The module waits for the environment on a worker behind its wait window.
    const bool ok = FDm.HidratarNotaOficial(codigo, msg);
    // Refreshed on success and failure alike, before the message, so the list behind the dialog
    // already shows the row as stored.
    AtualizarLinha(codigo);
    if (ok)
        TDialogo::Informar(kTitulo, QStringLiteral("NFS-e atualizada com o XML oficial da prefeitura.") + kCRLF + msg);
    else
        TDialogo::Avisar(kTitulo, QStringLiteral("Consulta sem sucesso:") + kCRLF + msg);
}

// The checks run from cheap to final: situation, permission, reason, confirmation, and only then
// the request to the environment. The row read at the start is kept to the end, so the messages
// and the service order event use the number it had before the cancellation.
void TListaNFSe::Cancelar(int codigo)
{
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    if (l->situacao != QLatin1String("2")) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Somente NFS-e AUTORIZADA pode ser cancelada."));
        return;
    }
    // An authorised note is cancelled by a user with the delete right, else with a supervisor's consent.
    if (!PodeCancelar() && !(AutorizarSupervisor && AutorizarSupervisor())) return;
    const std::optional<QString> resposta = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Cancelar NFS-e ") + l->numeroNfse, QStringLiteral("Justificativa (minimo 15 caracteres):"), {}, {},
        {});
    // Leaving the dialog gives no value, which ends the action silently; an empty or short text is
    // answered with a warning instead.
    if (!resposta) return;
    // Trimmed before counting, so spaces cannot fill up the minimum: "erro" followed by twenty
    // spaces counts as 4 and is refused.
    const QString justificativa = resposta->trimmed();
    if (justificativa.size() < 15) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Justificativa muito curta (minimo 15 caracteres)."));
        return;
    }
    if (!perguntaSimNao(TTipoDialogo::tdAviso, QStringLiteral("Cancelar NFS-e"),
                        QStringLiteral("Confirma o CANCELAMENTO da NFS-e ") + l->numeroNfse + QStringLiteral(" junto a prefeitura?")))
        return;
    QString msg;
    // The module waits for the environment on a worker behind its wait window.
    const bool ok = FDm.CancelarRegistroNFSe(codigo, justificativa, msg);
    if (!ok) {
        AtualizarLinha(codigo);
        TDialogo::Avisar(kTitulo, QStringLiteral("Cancelamento NAO aceito:") + kCRLF + msg);
        return;
    }
    // Only notes tied to a service order leave an event in its history, and only after the
    // cancellation was accepted. The reason is cut to 150 characters there, while the module
    // received it whole.
    if (l->fkOs > 0) {
        TOSController::GravarEvento(FDados, l->fkOs, QStringLiteral("FATURAMENTO"),
                                    QStringLiteral("NFS-e ") + l->numeroNfse + QStringLiteral(" CANCELADA: ") +
                                        justificativa.left(150));
        FDados.Commit();
    }
    AtualizarLinha(codigo);
    TDialogo::Informar(kTitulo, QStringLiteral("NFS-e cancelada com sucesso."));
}

void TListaNFSe::AbrirLink(int codigo)
{
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    if (l->link.isEmpty()) {
        TDialogo::Informar(kTitulo, QStringLiteral("Esta nota nao tem link de verificacao gravado."));
        return;
    }
    // Only a web address is opened: the provider's field is outside text.
    if (!TProgramas::UrlPermitida(QUrl(l->link, QUrl::StrictMode))) {
        TDialogo::Avisar(kTitulo, QStringLiteral("O link gravado nesta nota nao e um endereco http(s) e nao sera aberto:") +
                                      kCRLF + l->link);
        return;
    }
    // Only a notice: the link is still opened afterwards.
    if (FDm.AmbienteHomologacao())
        TDialogo::Informar(QStringLiteral("Abrir link"),
                           QStringLiteral("Empresa em HOMOLOGAÇÃO: a prefeitura não publica nota de teste, então o link de "
                                          "verificação pode não encontrar nada. O link foi copiado e vai abrir mesmo assim."));
    // Copied before the opening attempt, so the user can still paste the address if no browser
    // starts. The screen supplies the callback; without one this step is skipped.
    if (CopiarTexto) CopiarTexto(l->link);
    if (!TProgramas::AbrirUrl(l->link))
        TDialogo::Avisar(kTitulo, QStringLiteral("Nao foi possivel abrir o link:") + kCRLF + l->link);
}

void TListaNFSe::VerXml(int codigo)
{
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    // The trimmed copy serves only the empty test and the choice of extension; the file receives
    // the stored text unchanged.
    const QString xml = l->xml.trimmed();
    if (xml.isEmpty()) {
        TDialogo::Informar(kTitulo, QStringLiteral("Esta nota nao tem XML gravado (ainda nao transmitida ou o erro aconteceu "
                                                   "antes do envio). O motivo da recusa esta na coluna Motivo / Erro do grid."));
        return;
    }
    // The stored content is not necessarily XML, so its first character decides the extension and
    // with it the program that opens it: "{" gives .json, "<" gives .xml, anything else .txt.
    const QString ext = xml.startsWith(QLatin1Char('{'))   ? QStringLiteral(".json")
                        : xml.startsWith(QLatin1Char('<')) ? QStringLiteral(".xml")
                                                           : QStringLiteral(".txt");
    const QString pasta = QDir(FDm.RaizNFSe()).filePath(QStringLiteral("Consulta"));
    QDir().mkpath(pasta);
    // Named by the row code, so viewing the same note again replaces its file instead of piling up
    // copies.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("nfse_") + QString::number(codigo) + ext);
    QSaveFile f(arquivo);
    // QSaveFile writes to a temporary file and puts it in place only on commit. A failed open,
    // write or commit therefore leaves an earlier file of that name intact.
    if (!f.open(QIODevice::WriteOnly) || f.write(l->xml.toUtf8()) < 0 || !f.commit()) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Nao foi possivel gravar o arquivo:") + kCRLF + arquivo);
        return;
    }
    if (!TProgramas::AbrirArquivo(arquivo))
        TDialogo::Informar(kTitulo, QStringLiteral("Arquivo gravado em:") + kCRLF + arquivo);
}

// Shows the failure message itself, so callers just return on false. On success the path goes to
// the caller and is remembered in FUltimoPdf; a failure keeps the previous path there.
bool TListaNFSe::gerarPdf(const TLinhaNFSe& l, QString& arquivo)
{
    QString msg;
    // The module waits for the environment on a worker behind its wait window.
    const bool ok = FDm.GerarPDF(l.codigo, arquivo, msg);
    if (!ok) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Nao foi possivel gerar a DANFSE:") + kCRLF + msg);
        return false;
    }
    FUltimoPdf = arquivo;
    return true;
}

// Has two routes. A stored XML with flat tags is turned into an HTML page here; any other content
// goes through the module, which produces a PDF.
void TListaNFSe::Danfse(int codigo)
{
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    if (l->situacao != QLatin1String("2") && l->situacao != QLatin1String("3")) {
        TDialogo::Avisar(kTitulo, kSoAutorizadaOuCancelada);
        return;
    }
    if (TDanfseHtml::TemTagsPlanas(l->xml)) {
        const QString pasta = TRelatorioHtml::PastaGravavel(FDados);
        const QString numero = TDanfseHtml::Tag(l->xml, QStringLiteral("numero_nfse"));
        const QString arquivo = TDanfseHtml::NomeArquivo(pasta, numero, TAmbiente::Atual().Agora());
        QSaveFile f(arquivo);
        // The empty folder is tested first, so the short circuit prevents a write to a path
        // without a folder.
        if (pasta.isEmpty() || !f.open(QIODevice::WriteOnly) ||
            f.write(TDanfseHtml::Pagina(*l, empresa()).toUtf8()) < 0 || !f.commit()) {
            TDialogo::Avisar(kTitulo, QStringLiteral("Nao foi possivel gravar a DANFSE em:") + kCRLF + arquivo);
            return;
        }
        FUltimaPagina = arquivo;
        const QString titulo = QStringLiteral("DANFSE ") + numero;
        // Captures the code and not the row, so printing from the viewer rereads the note and
        // repeats the checks. It also holds this object, which must outlive the viewer that keeps
        // the callback.
        const auto termica = [this, codigo] { Danfse80(codigo); };
        // The screen's own viewer comes first, then the registered viewer service, then the
        // system's default program. If that fails too, the user is at least told where the file
        // is.
        if (ExibirPagina)
            ExibirPagina(arquivo, titulo, termica, l->celular, l->cliente);
        else if (IVisualizadorHtml* v = TServico<IVisualizadorHtml>::Buscar())
            v->Mostrar(FDados, arquivo, titulo);
        else if (!TProgramas::AbrirArquivo(arquivo))
            TDialogo::Informar(kTitulo, QStringLiteral("DANFSE gravada em:") + kCRLF + arquivo);
        return;
    }
    QString pdf;
    if (!gerarPdf(*l, pdf)) return;
    if (!TProgramas::AbrirArquivo(pdf)) TDialogo::Informar(kTitulo, QStringLiteral("DANFSE gravada em:") + kCRLF + pdf);
}

// Sends a PDF even for notes that Danfse shows as an HTML page, because the message needs a file
// to attach.
void TListaNFSe::WhatsApp(int codigo)
{
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    if (l->situacao != QLatin1String("2") && l->situacao != QLatin1String("3")) {
        TDialogo::Avisar(kTitulo, kSoAutorizadaOuCancelada);
        return;
    }
    QString pdf;
    if (!gerarPdf(*l, pdf)) return;
    // A note without an official number is named by its RPS number: an empty NUMERO_NFSE with RPS
    // 57 gives "57" in the message.
    const QString numero = l->numeroNfse.isEmpty() ? QString::number(l->numeroRps) : l->numeroNfse;
    // The mobile number is preferred and the landline is the fallback.
    TWhatsApp::PerguntarEEnviar(FDados, QStringLiteral("Enviar NFS-e por WhatsApp"), l->celular.isEmpty() ? l->fone : l->celular,
                                QStringLiteral("Conforme solicitado, segue a nota fiscal de serviço número ") + numero +
                                    QLatin1Char('.'),
                                pdf, QStringLiteral("NFSE"), l->cliente, empresa().value(QStringLiteral("RAZAO")));
}

void TListaNFSe::Excluir(int codigo)
{
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    // The reverse of Cancelar: an authorised or cancelled note has to stay on record, so only "1"
    // and "4" pass.
    if (l->situacao != QLatin1String("1") && l->situacao != QLatin1String("4")) {
        TDialogo::Avisar(QStringLiteral("Excluir registro"), QStringLiteral("Só registro PENDENTE ou com ERRO pode ser excluído.") +
                                                                 kCRLF +
                                                                 QStringLiteral("Nota autorizada: use F4 · Cancelar. Cancelada "
                                                                                "fica no histórico."));
        return;
    }
    if (!perguntaSimNao(TTipoDialogo::tdPergunta, QStringLiteral("Confirmação"),
                        QStringLiteral("Excluir DEFINITIVAMENTE o registro %1 (RPS %2)?").arg(l->codigo).arg(l->numeroRps) +
                            kCRLF + QStringLiteral("Ele nunca foi aceito pela prefeitura e sairá da lista.")))
        return;
    QString msg;
    const bool ok = FDm.ExcluirRegistroNFSe(codigo, msg);
    // After a successful deletion the reread finds nothing and the row leaves the list; after a
    // refusal it stays, with its current state.
    AtualizarLinha(codigo);
    if (!ok) TDialogo::Avisar(QStringLiteral("Excluir registro"), msg);
}

// Prints a receipt built from the stored row and the company data, without calling the NFS-e
// module. Danfse also hands it to the viewer as the thermal option.
void TListaNFSe::Danfse80(int codigo)
{
    const QString titulo = QStringLiteral("DANFSE 80mm");
    const std::optional<TLinhaNFSe> l = lerParaAcao(codigo);
    if (!l) return;
    if (l->situacao != QLatin1String("2") && l->situacao != QLatin1String("3")) {
        TDialogo::Avisar(titulo, kSoAutorizadaOuCancelada);
        return;
    }
    const QStringList linhas = TDanfseHtml::Recibo(*l, empresa());
    // Declared outside the block below because the raw pointer refers to it until the end of the
    // method. It is filled only when neither the assigned printer module nor the global one
    // exists.
    std::unique_ptr<TDMImpressao> propria;
    TDMImpressao* impressora = Impressora ? Impressora : DMImpressao;
    if (!impressora) {
        propria = std::make_unique<TDMImpressao>(&FDados);
        impressora = propria.get();
    }
    try {
        // Must come before the test below, which relies on the terminal's printer type and on
        // whether the printer became active.
        impressora->ConfiguraImpressora();
        // Only the ESC/POS receipt printer takes the tag text.
        if (impressora->TipoImpressora() != QLatin1String("2") || !impressora->FiscPosPrinter1.Ativo()) {
            // Releases the printer that the configuration may have activated before giving up.
            impressora->FiscPosPrinter1.Desativar();
            TDialogo::Avisar(titulo, QStringLiteral("Terminal sem impressora térmica ESC/POS configurada.") + kCRLF +
                                         QStringLiteral("Confira em Configurações > Terminais (tipo de impressora e modelo)."));
            return;
        }
        impressora->ImprimeLogo();
        impressora->ImprimeTexto(linhas.join(QLatin1Char('\n')));
    } catch (const EFiscException& e) {
        // A printer failure is logged and shown but not passed on, so the list stays usable.
        TLog::Erro(QStringLiteral("NFSe"), QStringLiteral("DANFSE 80mm"), e.Message());
        TDialogo::Avisar(titulo, QStringLiteral("Nao foi possivel imprimir a DANFSE:") + kCRLF + e.Message());
    }
}

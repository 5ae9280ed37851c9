/*
 * Turns notes, events and voidings into laid-out reports and sends them to the printer, the
 * preview, a PDF file or a stream. A print call picks a layout factory and gathers the notes; the
 * layout base then builds one form per note, applies the shared settings, prepares the pages and
 * hands them to the destination or to the form's PDF filter. Forms keep plain pointers to the note
 * and to the printer object, so both must outlive the job. The settings are read from the printer
 * object while a job runs, and the file-based PDF calls leave the written names in m_arquivoPDF.
 */
#include "fiscal/print/FiscNFeDANFeRL.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/DANFeEventoRL.h"
#include "fiscal/print/DANFeRLRetrato.h"
#include "fiscal/print/DANFeRLSimplificado.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

using namespace FiscTextoRelatorio;

QString TFonte::Familia() const
{
    // There is no default branch: Times New Roman breaks out to the final return, which also
    // catches a value outside the three listed, so a font name always comes back.
    switch (Nome) {
    case nfCourierNew:
        return QStringLiteral("Courier New");
    case nfArial:
        return QStringLiteral("Arial");
    case nfTimesNewRoman:
        break;
    }
    return QStringLiteral("Times New Roman");
}

// ------------------------------------------------------------------------------ layout base

TfrlDANFeRL::TfrlDANFeRL()
{
    // This runs during construction, before criar binds the note and the printer object, so only
    // fixed defaults belong here. Title, keywords and scale depend on the document and are filled
    // in later.
    RLNFe.Opcoes.TituloVisualizacao = QStringLiteral("DANFe");
    RLPDFFilter1.DisplayName = QStringLiteral("Documento PDF");
    RLPDFFilter1.Info.Autor = QStringLiteral("Fisc");
    RLPDFFilter1.Info.Criador = QStringLiteral("Fisc - DANFE");
    FormCreate();
}

TfrlDANFeRL::~TfrlDANFeRL() = default;

void TfrlDANFeRL::FormCreate()
{
    RLNFe.Escala = 1;
    fpCorDestaqueProdutos = QColor(229, 229, 229);
}

// The scale is relative to 96: a NovaEscala of 120 gives 120 / 96 = 1.25. Zero, a negative value
// or a disabled switch leaves the 1 set by FormCreate.
void TfrlDANFeRL::AjustarEscala()
{
    if (fpDANFe && fpDANFe->AlterarEscalaPadrao && fpDANFe->NovaEscala > 0) RLNFe.Escala = fpDANFe->NovaEscala / 96.0;
}

// Fills the title and keywords of the form's own filter, so it has to run before that filter
// exports. An unbound form is left as it is.
void TfrlDANFeRL::AdicionaInformacaoPDF()
{
    if (!fpNFe || !fpDANFe) return;
    const TNFe& n = *fpNFe;
    const QString numero = fpDANFe->FormatarNumeroDocumento
                               ? FiscDFeUtil::FormatarNumeroDocumentoFiscal(QString::number(n.Ide.nNF))
                               : QString::number(n.Ide.nNF);
    RLPDFFilter1.Info.Titulo = QString::fromUtf8("DANFE - Nota fiscal nº ") + numero;
    RLPDFFilter1.Info.PalavrasChave = QString::fromUtf8("Número:") + numero + QString::fromUtf8("; Data de emissão: ") +
                                      FormatDateBr(n.Ide.dEmi) + QString::fromUtf8("; Destinatário: ") + n.Dest.xNome +
                                      QStringLiteral("; CNPJ: ") + n.Dest.CNPJCPF + QStringLiteral("; Valor total: ") +
                                      FormatFloatBr(n.Total.ICMSTot.vNF);
}

// Both pointers are set before AjustarEscala, which reads the scale through fpDANFe. The caller
// owns the form, while the form owns neither the note nor the printer object.
std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::criar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe)
{
    std::unique_ptr<TfrlDANFeRL> f = fabrica();
    f->fpNFe = &nfe;
    f->fpDANFe = &danfe;
    f->AjustarEscala();
    return f;
}

namespace {

// What a layout may change on the printer for its job goes back when the job ends, also when it
// fails: the landscape layout's percentage discount turns the net total off for the job only.
class TGuardaTrabalho
{
public:
    explicit TGuardaTrabalho(TFiscNFeDANFeRL& d) : m_d(d), m_totalLiquido(d.ImprimeTotalLiquido) {}
    // Being a destructor, this also runs while an exception unwinds. The guard is declared before
    // the forms in each job, so the value goes back after they have been destroyed.
    ~TGuardaTrabalho() { m_d.ImprimeTotalLiquido = m_totalLiquido; }
    TGuardaTrabalho(const TGuardaTrabalho&) = delete;
    TGuardaTrabalho& operator=(const TGuardaTrabalho&) = delete;

private:
    TFiscNFeDANFeRL& m_d;
    bool m_totalLiquido;
};

} // namespace

// Prints several notes as one job by chaining their reports. With three notes, report 1 points to
// 2 and 2 to 3, and the head prepares the whole chain into one document. Shared settings are
// applied to the head alone, and its options go with the document.
void TfrlDANFeRL::Imprimir(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const QList<const TNFe*>& notas)
{
    if (notas.isEmpty()) return;
    TGuardaTrabalho guarda(danfe);
    // The links hold raw addresses of reports inside the forms. Each form sits behind its own
    // unique_ptr, so growth of the vector moves the pointers but not the reports. The vector must
    // live until the destination call returns, as the preview also uses a filter from the last
    // form.
    std::vector<std::unique_ptr<TfrlDANFeRL>> formas;
    for (const TNFe* n : notas) {
        formas.push_back(criar(fabrica, danfe, *n));
        formas.back()->fpAuxDiferencaPDF = 0;
        if (formas.size() > 1) formas[formas.size() - 2]->RLNFe.ProximoRelatorio = &formas.back()->RLNFe;
    }
    TRLRelatorio& cabeca = formas.front()->RLNFe;
    TDFeReportFortes::AjustarReport(cabeca, danfe);
    const TRLDocumento documento = cabeca.PrepararCadeia();
    TRLOpcoesImpressao opcoes = cabeca.Opcoes;
    opcoes.TituloVisualizacao = QStringLiteral("DANFe");
    if (danfe.MostraPreview) {
        // Saving from the preview goes through the last note's filter.
        TfrlDANFeRL& ultima = *formas.back();
        ultima.AdicionaInformacaoPDF();
        TRLDestino::Atual().Visualizar(documento, opcoes, &ultima.RLPDFFilter1);
    } else {
        TRLDestino::Atual().Imprimir(documento, opcoes);
    }
}

TRLDocumento TfrlDANFeRL::Preparar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe, bool pdf)
{
    TGuardaTrabalho guarda(danfe);
    std::unique_ptr<TfrlDANFeRL> f = criar(fabrica, danfe, nfe);
    TDFeReportFortes::AjustarReport(f->RLNFe, danfe);
    // Must be set before Preparar, so that the layout can take the value into account while it
    // builds the pages. The same holds in both SalvarPDF versions, which always use 10.
    f->fpAuxDiferencaPDF = pdf ? 10 : 0;
    return f->RLNFe.Preparar();
}

void TfrlDANFeRL::SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe, const QString& arquivo)
{
    TGuardaTrabalho guarda(danfe);
    std::unique_ptr<TfrlDANFeRL> f = criar(fabrica, danfe, nfe);
    TDFeReportFortes::AjustarReport(f->RLNFe, danfe);
    // Resolving the file name comes before the layout work, so an empty name or a folder that
    // can't be created throws before any page is prepared.
    TDFeReportFortes::AjustarFiltroPDF(f->RLPDFFilter1, danfe, arquivo);
    f->AdicionaInformacaoPDF();
    f->fpAuxDiferencaPDF = 10;
    const TRLDocumento documento = f->RLNFe.Preparar();
    f->RLPDFFilter1.Exportar(documento);
}

// The stream version needs no file name, so it skips AjustarFiltroPDF and takes over just the
// progress setting from it.
void TfrlDANFeRL::SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe, QIODevice& stream)
{
    TGuardaTrabalho guarda(danfe);
    std::unique_ptr<TfrlDANFeRL> f = criar(fabrica, danfe, nfe);
    TDFeReportFortes::AjustarReport(f->RLNFe, danfe);
    f->RLPDFFilter1.ShowProgress = danfe.MostraStatus;
    f->AdicionaInformacaoPDF();
    f->fpAuxDiferencaPDF = 10;
    const TRLDocumento documento = f->RLNFe.Preparar();
    f->RLPDFFilter1.Exportar(documento, stream);
}

// ------------------------------------------------------------------- shared report settings

void TDFeReportFortes::AjustarReport(TRLRelatorio& relatorio, const TFiscDFeReport& config)
{
    TRLOpcoesImpressao& o = relatorio.Opcoes;
    o.MostrarProgresso = config.MostraStatus;
    // The setup dialog is suppressed when a preview is shown, even if MostraSetup is on.
    o.MostrarDialogo = config.MostraSetup && !config.MostraPreview;
    if (config.NumCopias() > 0) {
        // The destination takes the named printer when this computer knows it.
        o.Impressora = config.Impressora.trimmed();
        o.DesligarDuplex = true;
        o.Copias = config.NumCopias();
    } else {
        // With zero copies, printer, duplex and count are reset rather than left alone, so nothing
        // remains from an earlier use of the report.
        o.Impressora.clear();
        o.DesligarDuplex = false;
        o.Copias = 0;
    }
}

void TDFeReportFortes::AjustarMargem(TRLRelatorio& relatorio, const TFiscDFeReport& config)
{
    relatorio.MargemSuperior = config.MargemSuperior;
    relatorio.MargemInferior = config.MargemInferior;
    relatorio.MargemEsquerda = config.MargemEsquerda;
    relatorio.MargemDireita = config.MargemDireita;
}

// Resolves the target and creates its folder. A bare "nota.pdf" lands in the application's
// directory, while "C:\saida\nota.pdf" becomes "C:/saida/nota.pdf" and keeps its folder. The
// filter is changed only after both checks have passed.
void TDFeReportFortes::AjustarFiltroPDF(TRLFiltroPDF& filtro, const TFiscDFeReport& config, const QString& arquivo)
{
    QString nome = arquivo.trimmed();
    if (nome.isEmpty()) throw EFiscException(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    nome.replace(u'\\', u'/');
    if (!nome.contains(u'/')) nome = QCoreApplication::applicationDirPath() + u'/' + nome;
    const QString pasta = QFileInfo(nome).absolutePath();
    if (!QDir().mkpath(pasta))
        throw EFiscException(QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta +
                             QStringLiteral(" não pode ser criado"));
    filtro.ShowProgress = config.MostraStatus;
    filtro.FileName = nome;
}

// The logo text is either a file path or the image bytes themselves, one byte per character. The
// old image is cleared first, so a false result leaves the picture empty.
bool TDFeReportFortes::CarregarLogo(TRLImagem& imagem, const QString& logo)
{
    imagem.Limpar();
    const QString t = logo.trimmed();
    if (t.isEmpty()) return false;
    QImage img;
    // A path can't contain a zero character but image data often does, so that test keeps raw
    // bytes away from the file lookup. The bytes are then read from the untrimmed text, because
    // trimming could cut off data that looks like blanks.
    if (!t.contains(QChar(0)) && QFileInfo(t).isFile())
        img = QImage(t);
    else
        img = QImage::fromData(logo.toLatin1());
    if (img.isNull()) return false;
    imagem.Definir(img);
    return true;
}

void TDFeReportFortes::AjustarLogo(TRLImagem& imagem, const TExpandeLogoMarcaConfig& config)
{
    imagem.Dimensionar = config.Dimensionar;
    imagem.Esticar = config.Esticar;
    // One value of 1 or more is enough to apply all four, so setting just the width also moves the
    // logo to the configured left and top. With all four below 1, the layout's own geometry stays.
    if (config.Altura >= 1 || config.Esquerda >= 1 || config.Topo >= 1 || config.Largura >= 1)
        imagem.DefinirGeometria(config.Esquerda, config.Topo, config.Largura, config.Altura);
}

// Shrinks the label's font one point at a time until the text fits. From 10 with a minimum of 6 it
// tries 9, 8, 7 and 6, then stops even if the text is still too wide. A fractional 7.5 with a
// minimum of 7 goes straight to 7, and a font already at or below the minimum is not changed.
void TDFeReportFortes::DiminuirFonteSeNecessario(TRLRotulo& rotulo, int tamanhoMinimo)
{
    TRLFonte medida = rotulo.Fonte;
    const double piso = std::max(1, tamanhoMinimo);
    QString texto = rotulo.Texto;
    // Line breaks count as blanks here, so the text is measured as one line.
    texto.replace(u'\n', u' ');
    while (medida.Tamanho > piso && RLFontes::Largura(medida, texto) > rotulo.Largura)
        medida.Tamanho = std::max(piso, medida.Tamanho - 1);
    rotulo.Fonte.Tamanho = medida.Tamanho;
}

// Raises the target length by one until the measured text reaches the width, then returns the
// length before that. A 40-character text that first reaches the width at 57 is spread to 56.
QString TDFeReportFortes::EspacejarTextoGrafico(const QString& texto, double largura, const TRLFonte& fonte)
{
    // The widest spreading that stays below the width.
    int alvo = int(texto.size());
    // Stops the search when padding never makes the text wide enough, for instance with an
    // unreachable width.
    const int limite = alvo + 2000;
    while (alvo < limite) {
        ++alvo;
        if (RLFontes::Largura(fonte, PadSpace(texto, alvo, u'|')) >= largura) break;
    }
    return PadSpace(texto, alvo - 1, u'|');
}

// -------------------------------------------------------------------------------- the printer

TFiscNFeDANFeRL::TFiscNFeDANFeRL() = default;

void TFiscNFeDANFeRL::SetExibeEAN(bool v)
{
    // Portrait forces the flag off when it is set, and SetTipoDANFE clears it on a change to
    // portrait. Going back to another type doesn't restore it, so the type should be chosen before
    // the flag.
    m_exibeEAN = TipoDANFE == TFiscTipoImpressao::tiRetrato ? false : v;
}

bool TFiscNFeDANFeRL::ExibeEAN() const
{
    // The type is tested again on reading, so a flag stored under another type doesn't count while
    // portrait is active.
    return m_exibeEAN && TipoDANFE != TFiscTipoImpressao::tiRetrato;
}

void TFiscNFeDANFeRL::SetTipoDANFE(TFiscTipoImpressao v)
{
    TFiscNFeDANFEClass::SetTipoDANFE(v);
    if (v == TFiscTipoImpressao::tiRetrato) m_exibeEAN = false;
}

// The order decides: landscape and simplified win over Etiqueta, which is looked at only for the
// remaining types. Portrait is the fallback.
TfrlDANFeRL::TFabrica TFiscNFeDANFeRL::Layout() const
{
    if (TipoDANFE == TFiscTipoImpressao::tiPaisagem) return &TfrlDANFeRL::Criar<TfrlDANFeRLPaisagem>;
    if (TipoDANFE == TFiscTipoImpressao::tiSimplificado) return &TfrlDANFeRL::Criar<TfrlDANFeRLSimplificado>;
    if (Etiqueta) return &TfrlDANFeRL::Criar<TfrlDANFeRLEtiqueta>;
    return &TfrlDANFeRL::Criar<TfrlDANFeRLRetrato>;
}

// A note passed in is used alone. Otherwise all non-null notes of the bound service are taken in
// their order, and without a service the list is empty.
QList<const TNFe*> TFiscNFeDANFeRL::notas(const TNFe* nfe) const
{
    QList<const TNFe*> l;
    if (nfe) {
        l << nfe;
        return l;
    }
    if (const TFiscNFeServicoImpressao* m = FiscNFe())
        for (int i = 0; i < m->NotasFiscaisCount(); ++i)
            if (const TNFe* n = m->NotaFiscalImpressao(i)) l << n;
    return l;
}

void TFiscNFeDANFeRL::ImprimirDANFE(const TNFe* nfe)
{
    const QList<const TNFe*> l = notas(nfe);
    if (l.isEmpty()) return;
    TfrlDANFeRL::Imprimir(Layout(), *this, l);
}

// Builds the file name for one note. "nota" becomes PathPDF() + "nota.pdf", and no slash is
// inserted, so the path must already end in one. Any suffix counts as an extension: "nota.12"
// stays without ".pdf".
QString TFiscNFeDANFeRL::ArquivoPDFNota(const TNFe& nfe) const
{
    QString nome = NomeDocumento().trimmed();
    if (nome.isEmpty()) nome = FiscDFeUtil::RemoverLiteralChave(nfe.infNFe.ID) + QStringLiteral("-nfe.pdf");
    nome.replace(u'\\', u'/');
    if (!nome.contains(u'/')) nome = PathPDF() + nome;
    if (QFileInfo(nome).suffix().isEmpty()) nome += QStringLiteral(".pdf");
    return nome;
}

void TFiscNFeDANFeRL::ImprimirDANFEPDF(const TNFe* nfe)
{
    m_arquivoPDF.clear();
    if (nfe) {
        const QString arquivo = ArquivoPDFNota(*nfe);
        TfrlDANFeRL::SalvarPDF(Layout(), *this, *nfe, arquivo);
        m_arquivoPDF = arquivo;
        return;
    }
    const TFiscNFeServicoImpressao* m = FiscNFe();
    if (!m) return;
    // Puts the shared index back to 0 however the loop ends, including by an exception from a
    // failed export.
    struct Volta
    {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{FIndexImpressaoIndividual};
    QStringList arquivos;
    for (int i = 0; i < m->NotasFiscaisCount(); ++i) {
        const TNFe* n = m->NotaFiscalImpressao(i);
        if (!n) continue;
        FIndexImpressaoIndividual = i;
        const QString arquivo = ArquivoPDFNota(*n);
        TfrlDANFeRL::SalvarPDF(Layout(), *this, *n, arquivo);
        arquivos << arquivo;
        // Updated after each saved file, so if a later note fails, the list still names the files
        // already written, one per line.
        m_arquivoPDF = arquivos.join(QStringLiteral("\r\n"));
    }
}

namespace {

// The stream as an empty one, ready to be written.
void esvaziar(QIODevice& s)
{
    // Clearing the byte array does not move the read and write position, so the seek to 0 must
    // follow. The same goes for files, where resize leaves the position where it was.
    if (auto* b = qobject_cast<QBuffer*>(&s)) {
        if (!b->isOpen()) b->open(QIODevice::ReadWrite);
        b->buffer().clear();
        b->seek(0);
        return;
    }
    if (auto* f = qobject_cast<QFileDevice*>(&s)) {
        if (!f->isOpen()) f->open(QIODevice::ReadWrite | QIODevice::Truncate);
        f->resize(0);
        f->seek(0);
        return;
    }
    // A general device offers no truncation, so it is just opened when needed and rewound.
    // Sequential ones such as sockets can't seek and are skipped.
    if (!s.isOpen()) s.open(QIODevice::WriteOnly);
    if (!s.isSequential()) s.seek(0);
}

} // namespace

void TFiscNFeDANFeRL::ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe)
{
    ImprimirDANFEPDF(&stream, nfe);
}

// A null stream throws before the notes are looked at. The stream is emptied again for each note.
void TFiscNFeDANFeRL::ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe)
{
    if (!stream) throw EFiscDANFeException(QStringLiteral("AStream precisa estar definido"));
    for (const TNFe* n : notas(nfe)) {
        esvaziar(*stream);
        TfrlDANFeRL::SalvarPDF(Layout(), *this, *n, *stream);
    }
}

// ------------------------------------------------------------------- events and voiding

const TFiscEventosImpressao& TFiscNFeDANFeRL::eventos() const
{
    const TFiscEventosImpressao* e = FiscNFe() ? FiscNFe()->EventoNFe() : nullptr;
    if (!FiscNFe()) throw EFiscDANFeException(QStringLiteral("Componente FiscNFe não atribuído"));
    if (!e || e->Evento.isEmpty()) throw EFiscDANFeException(QStringLiteral("Evento não informado"));
    return *e;
}

const TFiscInutilizacaoImpressao& TFiscNFeDANFeRL::inutilizacao() const
{
    if (!FiscNFe()) throw EFiscDANFeException(QStringLiteral("Componente FiscNFe não atribuído"));
    const TFiscInutilizacaoImpressao* i = FiscNFe()->InutNFe();
    if (!i) throw EFiscDANFeException(QStringLiteral("Inutilização não informada"));
    return *i;
}

// Both keys are stripped of their literal prefix before comparing, so the two spellings match. The
// first matching note wins, and null means that the event is reported without a note.
const TNFe* TFiscNFeDANFeRL::notaDoEvento(const TFiscEventoImpressao& evento) const
{
    const TFiscNFeServicoImpressao* m = FiscNFe();
    if (!m) return nullptr;
    const QString chave = FiscDFeUtil::RemoverLiteralChave(evento.chNFe);
    for (int i = 0; i < m->NotasFiscaisCount(); ++i)
        if (const TNFe* n = m->NotaFiscalImpressao(i); n && FiscDFeUtil::RemoverLiteralChave(n->infNFe.ID) == chave)
            return n;
    return nullptr;
}

// Unlike ArquivoPDFNota this adds no extension: the default names already end in ".pdf", and a
// configured name is used as given.
QString TFiscNFeDANFeRL::arquivoPadrao(const QString& padrao) const
{
    QString nome = NomeDocumento().trimmed();
    if (nome.isEmpty()) nome = padrao;
    nome.replace(u'\\', u'/');
    if (!nome.contains(u'/')) nome = PathPDF() + nome;
    return nome;
}

namespace {
QString digitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}
} // namespace

QString TFiscNFeDANFeRL::ArquivoPDFEvento(const TFiscEventoImpressao& evento) const
{
    return arquivoPadrao(digitos(evento.Id) + QStringLiteral("-procEventoNFe.pdf"));
}

QString TFiscNFeDANFeRL::ArquivoPDFInutilizacao(const TFiscInutilizacaoImpressao& inut) const
{
    return arquivoPadrao(digitos(inut.Id) + QStringLiteral("-procInutNFe.pdf"));
}

void TFiscNFeDANFeRL::ImprimirEVENTO(const TNFe* nfe)
{
    const TFiscEventosImpressao& e = eventos();
    // Each event looks up its own note only when the caller gave none and notes are loaded. A
    // given note is passed along with every event, without comparing keys.
    const bool procurar = !nfe && FiscNFe()->NotasFiscaisCount() > 0;
    for (const TFiscEventoImpressao& ev : e.Evento)
        TfrlDANFeEventoRL::Imprimir(&TfrlDANFeEventoRL::Criar<TfrlDANFeEventoRLRetrato>, *this, ev,
                                    procurar ? notaDoEvento(ev) : nfe);
}

void TFiscNFeDANFeRL::ImprimirEVENTOPDF(const TNFe* nfe)
{
    m_arquivoPDF.clear();
    const TFiscEventosImpressao& e = eventos();
    const bool procurar = !nfe && FiscNFe()->NotasFiscaisCount() > 0;
    QStringList arquivos;
    for (const TFiscEventoImpressao& ev : e.Evento) {
        const QString arquivo = ArquivoPDFEvento(ev);
        TfrlDANFeEventoRL::SalvarPDF(&TfrlDANFeEventoRL::Criar<TfrlDANFeEventoRLRetrato>, *this, ev,
                                     procurar ? notaDoEvento(ev) : nfe, arquivo);
        arquivos << arquivo;
        m_arquivoPDF = arquivos.join(QStringLiteral("\r\n"));
    }
}

// Writes one event to the stream. Without a given note it takes the first event whose note is
// loaded; with one, the first event carrying that note's key. If nothing matches, the first event
// is written with no note attached, even when the caller passed one.
void TFiscNFeDANFeRL::ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe)
{
    const TFiscEventosImpressao& e = eventos();
    const TFiscEventoImpressao* escolhido = &e.Evento.first();
    const TNFe* nota = nullptr;
    const TNFe* alvo = nfe;
    if (!alvo && FiscNFe()->NotasFiscaisCount() > 0) {
        for (const TFiscEventoImpressao& ev : e.Evento)
            if (const TNFe* n = notaDoEvento(ev)) {
                escolhido = &ev;
                nota = n;
                break;
            }
    } else if (alvo) {
        const QString chave = FiscDFeUtil::RemoverLiteralChave(alvo->infNFe.ID);
        for (const TFiscEventoImpressao& ev : e.Evento)
            if (FiscDFeUtil::RemoverLiteralChave(ev.chNFe) == chave) {
                escolhido = &ev;
                nota = alvo;
                break;
            }
    }
    // Emptied only after the event has been found, so a missing service or event throws with the
    // stream's old content intact.
    esvaziar(stream);
    TfrlDANFeEventoRL::SalvarPDF(&TfrlDANFeEventoRL::Criar<TfrlDANFeEventoRLRetrato>, *this, *escolhido, nota, stream);
}

void TFiscNFeDANFeRL::ImprimirINUTILIZACAO(const TNFe* nfe)
{
    TfrmNFeDAInutRL::Imprimir(&TfrmNFeDAInutRL::Criar<TfrmNFeDAInutRLRetrato>, *this, inutilizacao(), nfe);
}

void TFiscNFeDANFeRL::ImprimirINUTILIZACAOPDF(const TNFe* nfe)
{
    const TFiscInutilizacaoImpressao& i = inutilizacao();
    m_arquivoPDF = ArquivoPDFInutilizacao(i);
    TfrmNFeDAInutRL::SalvarPDF(&TfrmNFeDAInutRL::Criar<TfrmNFeDAInutRLRetrato>, *this, i, nfe, m_arquivoPDF);
}

void TFiscNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice& stream, const TNFe* nfe)
{
    // Fetched before the stream is emptied, for the same reason: a missing voiding must not cost
    // the caller the existing content.
    const TFiscInutilizacaoImpressao& i = inutilizacao();
    esvaziar(stream);
    TfrmNFeDAInutRL::SalvarPDF(&TfrmNFeDAInutRL::Criar<TfrmNFeDAInutRLRetrato>, *this, i, nfe, stream);
}

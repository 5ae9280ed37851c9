/*
 * Builds NFC-e receipts as lines of tagged text in the buffer of an attached TFiscPosPrinter and
 * then tells that printer to print them. A print operation activates the printer, picks the note,
 * puts a GuardaBuffer over the building, calls the Gerar methods in the order their blocks appear
 * on paper and ends with Imprimir. Some of those methods append to the buffer themselves; others
 * return text, so the caller can place it down the page or in one half of a side-by-side region.
 * SuportaCondensado governs both the font tag and the column count used for wrapping, so these two
 * must stay in step.
 */
#include "fiscal/print/FiscNFeDANFeESCPOS.h"

#include "common/base/FiscMascaras.h"
#include "devices/impressora/PosTags.h"

using namespace FiscTextoRelatorio;

namespace {

// Buffer lines mix layout tags with data, so text from the note is escaped first and the tags are
// joined on afterwards. Escaping a finished line instead would also turn its own tags into plain
// text.
QString E(const QString& s)
{
    return PosTags::EscaparTexto(s);
}

// Lines of a text whose entries may hold line breaks, one entry per printed line.
QStringList ajustaStringList(const QString& texto)
{
    // Empty parts are kept, because the size of the result is used to compute region heights:
    // "\nA\nB" counts as 3 lines, the leading blank one included.
    return texto.split(QLatin1Char('\n'));
}

// Joins the trimmed parts with blanks and trims the whole.
QString juntar(std::initializer_list<QString> partes)
{
    QString r;
    bool primeiro = true;
    for (const QString& p : partes) {
        if (!primeiro) r += QLatin1Char(' ');
        r += p.trimmed();
        primeiro = false;
    }
    // If all the parts are empty, only the separators are left and this trim reduces them to an
    // empty string, which callers test to leave out the address line.
    return r.trimmed();
}

// Guards the driver's buffer: a building that fails leaves nothing for the next job.
struct GuardaBuffer
{
    TFiscPosPrinter* p;
    // Becomes true only when the whole receipt is in the buffer. It is set just before the call to
    // Imprimir, so an exception thrown by the printing itself does not clear the buffer here.
    bool ok = false;
    ~GuardaBuffer()
    {
        if (!ok && p) p->Buffer.clear();
    }
};

} // namespace

TFiscNFeDANFeESCPOS::TFiscNFeDANFeESCPOS()
{
    TipoDANFE = TFiscTipoImpressao::tiNFCe;
    ImprimeNomeFantasia = true;
    // This switch has two effects: it adds adjustment lines under the items, and it adds the word
    // "total" to the adjustment labels in GerarInformacoesTotais, so that sums and item values can
    // be told apart.
    ImprimeDescAcrescItem = false;
    SetImprimeEmUmaLinha(true);
}

// Detaching goes through the setter so that the printer is told to drop its link to this object
// before the object is gone.
TFiscNFeDANFeESCPOS::~TFiscNFeDANFeESCPOS()
{
    SetPosPrinter(nullptr);
}

// Keeps both sides of the link consistent: the old printer unlinks this object before the pointer
// changes, and the new one links it afterwards. Setting the same printer again does nothing, which
// avoids a second Ligar. Null is accepted and only detaches.
void TFiscNFeDANFeESCPOS::SetPosPrinter(TFiscPosPrinter* p)
{
    if (m_posPrinter == p) return;
    if (m_posPrinter) m_posPrinter->Desligar(this);
    m_posPrinter = p;
    if (p) p->Ligar(this);
}

// The reverse notification, from the printer's side. Only the pointer is dropped, with no Desligar
// call back, and only if it is still the current printer; from then on pp() throws until another
// one is set.
void TFiscNFeDANFeESCPOS::PosPrinterLiberado(TFiscPosPrinter* impressora)
{
    if (m_posPrinter == impressora) m_posPrinter = nullptr;
}

// Single checked access to the printer: with none attached it throws instead of dereferencing
// null. It returns a non-const reference from a const method, so the const Gerar methods can query
// the printer as well.
TFiscPosPrinter& TFiscNFeDANFeESCPOS::pp() const
{
    if (!m_posPrinter) throw EFiscDANFeException(QStringLiteral("Componente PosPrinter não associado"));
    return *m_posPrinter;
}

void TFiscNFeDANFeESCPOS::AtivarPosPrinter()
{
    pp().Ativar();
}

// Must test the same switch as TagLigaCondensado. If the width were that of the condensed font
// while the tag was missing, the lines would be wrapped for more columns than the font in use
// provides.
int TFiscNFeDANFeESCPOS::ColunasCondensado() const
{
    return SuportaCondensado ? pp().ColunasFonteCondensada() : pp().ColunasFonteNormal;
}

QString TFiscNFeDANFeESCPOS::TagLigaCondensado() const
{
    return SuportaCondensado ? QStringLiteral("<c>") : QString();
}

// Tells whether two blocks can stand side by side: the condensed font must be on, the normal font
// must have at least 48 columns and the printer must not list the "mp" tag as unsupported. Callers
// combine this with their own option, ImprimeLogoLateral or ImprimeQRCodeLateral.
bool TFiscNFeDANFeESCPOS::FazerImpressaoLateral() const
{
    return SuportaCondensado && pp().ColunasFonteNormal > 47 &&
           !pp().TagsNaoSuportadas().contains(QStringLiteral("mp"));
}

// A note passed by the caller wins; otherwise the first one of the component is used, and further
// loaded notes are not looked at. The result is a reference and not a copy, so that note has to
// stay alive until the job has been built.
const TNFe& TFiscNFeDANFeESCPOS::selecionarDocumento(const TNFe* nfe, const QString& semDocumento) const
{
    if (nfe) return *nfe;
    if (!FiscNFe()) throw EFiscDANFeException(QStringLiteral("Componente FiscNFe não atribuído"));
    if (FiscNFe()->NotasFiscaisCount() == 0 || !FiscNFe()->NotaFiscalImpressao(0))
        throw EFiscDANFeException(semDocumento);
    return *FiscNFe()->NotaFiscalImpressao(0);
}

void TFiscNFeDANFeESCPOS::adicionar(const QString& linha)
{
    pp().Buffer << linha;
}
void TFiscNFeDANFeESCPOS::adicionar(const QStringList& linhas)
{
    pp().Buffer << linhas;
}

// Only the left edge, height and width vary. The callers give both halves of a pair the same
// height, so the two columns cover the same vertical space.
QString TFiscNFeDANFeESCPOS::regiao(int esquerda, int altura, int largura) const
{
    return pp().ConfigurarRegiaoModoPagina(esquerda, 0, altura, largura, 0);
}

// Logo is used as a bitmap only if it holds no angle brackets and passes ValidaLogoBmp, because it
// goes unescaped between the bmp tags, where a bracket would break the markup. Otherwise the logo
// tag is sent.
QString TFiscNFeDANFeESCPOS::textoLogo() const
{
    const QString logo = Logo.trimmed();
    if (!logo.contains(QLatin1Char('<')) && !logo.contains(QLatin1Char('>')) && TFiscPosPrinter::ValidaLogoBmp(logo))
        return QStringLiteral("<bmp>") + logo + QStringLiteral("</bmp>");
    return QStringLiteral("</lf></logo>");
}

// The note's ID may carry the prefix "NFe" before the key. The 3 characters are removed whatever
// their case, and an ID without the prefix is returned just trimmed.
QString TFiscNFeDANFeESCPOS::chave(const TNFe& nfe)
{
    QString c = nfe.infNFe.ID.trimmed();
    if (c.startsWith(QLatin1String("NFe"), Qt::CaseInsensitive)) c = c.mid(3);
    return c;
}

// With FormatarNumeroDocumento on, number 123 gives "000000123"; with it off, "123".
QString TFiscNFeDANFeESCPOS::numeroDocumento(const TNFe& nfe) const
{
    return FormatarNumeroDocumento ? Poem_Zeros(nfe.Ide.nNF, 9) : QString::number(nfe.Ide.nNF);
}

// ------------------------------------------------------------------ print operations

void TFiscNFeDANFeESCPOS::ImprimirDANFE(const TNFe* nfe)
{
    // A cancelled note is printed as an event receipt, so this path also needs an event in the
    // component and throws if there is none.
    if (Cancelada) {
        ImprimirDANFECancelado(nfe);
        return;
    }
    // Activation comes before the choice of the note, so a missing printer is reported ahead of a
    // missing document.
    AtivarPosPrinter();
    const TNFe& doc =
        selecionarDocumento(nfe, QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    MontarEnviarDANFE(doc, false);
}

void TFiscNFeDANFeESCPOS::ImprimirDANFEResumido(const TNFe* nfe)
{
    AtivarPosPrinter();
    const TNFe& doc =
        selecionarDocumento(nfe, QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    // ImprimeItens belongs to the object and outlives this call, so its value is saved and put
    // back on both the normal and the exception path. Without that, a failed summary would leave
    // later full receipts without their items.
    const bool itens = ImprimeItens;
    ImprimeItens = false;
    try {
        MontarEnviarDANFE(doc, true);
    } catch (...) {
        ImprimeItens = itens;
        throw;
    }
    ImprimeItens = itens;
}

void TFiscNFeDANFeESCPOS::ImprimirEVENTO(const TNFe* nfe)
{
    ImprimirDANFECancelado(nfe);
}

void TFiscNFeDANFeESCPOS::ImprimirDANFECancelado(const TNFe* nfe)
{
    AtivarPosPrinter();
    const TNFe& doc =
        selecionarDocumento(nfe, QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    // The event is taken from the component even when the note came as an argument, so passing a
    // note alone is not enough here.
    const TFiscEventosImpressao* eventos = FiscNFe() ? FiscNFe()->EventoNFe() : nullptr;
    if (!eventos) throw EFiscDANFeException(QStringLiteral("Arquivo de Evento não informado!"));
    // The guard starts only after the checks above. An exception raised by them leaves the buffer
    // as it was, while one raised from here on empties it.
    GuardaBuffer guarda{m_posPrinter};
    GerarCabecalho(doc);
    GerarDadosEvento(doc, *eventos);
    adicionar(GerarInformacoesConsumidor(doc, false));
    GerarObservacoesEvento(*eventos);
    adicionar(GerarInformacoesQRCode(doc, CalcularDadosQRCode(doc), true));
    GerarRodape();
    guarda.ok = true;
    pp().Imprimir(QString(), false, true, true, NumCopias());
}

void TFiscNFeDANFeESCPOS::ImprimirINUTILIZACAO(const TNFe* nfe)
{
    AtivarPosPrinter();
    const TNFe* doc = nfe;
    // Unlike in the other operations the note is optional here, since voiding concerns a range of
    // numbers. If one is found it only supplies the issuer's header; if not, the header and its
    // rule are skipped.
    if (!doc && FiscNFe() && FiscNFe()->NotasFiscaisCount() > 0) doc = FiscNFe()->NotaFiscalImpressao(0);
    const TFiscInutilizacaoImpressao* inut = FiscNFe() ? FiscNFe()->InutNFe() : nullptr;
    if (!inut) throw EFiscDANFeException(QStringLiteral("Objeto de inutilização não atribuído."));
    GuardaBuffer guarda{m_posPrinter};
    GerarIdentificacaoInutilizacao();
    if (doc) {
        GerarCabecalho(*doc);
        adicionar(QStringLiteral("</linha_simples>"));
    }
    GerarDadosInutilizacao(*inut);
    if (!inut->xJust.trimmed().isEmpty()) {
        adicionar(QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>"));
        adicionar(QStringLiteral("</fn></ae>") + E(inut->xJust));
        adicionar(QStringLiteral("</linha_simples>"));
    }
    GerarRodape();
    guarda.ok = true;
    pp().Imprimir(QString(), false, true, true, NumCopias());
}

void TFiscNFeDANFeESCPOS::ImprimirCupomVerde(const QString& qrCode, const QString& mensagem, const TNFe* nfe)
{
    AtivarPosPrinter();
    const TNFe& doc =
        selecionarDocumento(nfe, QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    GuardaBuffer guarda{m_posPrinter};
    const QString C = TagLigaCondensado();
    adicionar(QStringLiteral("<n>") + E(chave(doc)) + QStringLiteral("</n>"));
    adicionar(QStringLiteral(" "));
    // The lateral form wraps at half the width and turns soft breaks into line breaks, so the
    // number of resulting lines gives the height that both regions share.
    const QStringList linhas = ajustaStringList(GerarInformacoesIdentificacaoNFCe(doc, true));
    const int h = pp().CalcularAlturaTexto(int(linhas.size()));
    // Centres a block h / 2 wide in the left column of 270 units. With h = 200 the block is 100
    // wide, 170 units remain and the left edge is 85, which leaves a region of 185. From h = 540
    // upwards the edge stays at 0.
    const int esquerda = std::max(0, 270 - h / 2) / 2;
    QStringList qr = GerarInformacoesQRCode(doc, qrCode, false);
    // The page-mode tag opened here is closed at the end of the next entry, so the two calls
    // belong together and nothing else may be appended between them.
    adicionar(QStringLiteral("<mp>") + regiao(esquerda, h, 270 - esquerda) + qr.join(QString()));
    adicionar(regiao(270, h, 325) + linhas.join(QLatin1Char('\n')) + QStringLiteral("</mp>"));
    adicionar(QStringLiteral("</ce>") + C + E(mensagem));
    GerarRodape();
    guarda.ok = true;
    // The number of copies is fixed at 1 here, whatever NumCopias() gives.
    pp().Imprimir(QString(), false, true, true, 1);
}

void TFiscNFeDANFeESCPOS::ImprimirRelatorio(const QStringList& linhas, int copias, bool logo, bool corte)
{
    AtivarPosPrinter();
    GuardaBuffer guarda{m_posPrinter};
    adicionar(QStringLiteral("</zera>") + (logo ? QStringLiteral("</ce></logo>") : QString()) +
              QStringLiteral("</ae>"));
    // The lines go in as received, without E, so a caller can use layout tags in them and has to
    // escape any literal text itself.
    adicionar(linhas);
    adicionar(corte ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
    guarda.ok = true;
    pp().Imprimir(QString(), true, true, true, copias);
}

// ------------------------------------------------------------------ the DANFCe

void TFiscNFeDANFeESCPOS::MontarEnviarDANFE(const TNFe& nfe, bool resumido)
{
    GuardaBuffer guarda{m_posPrinter};
    GerarCabecalho(nfe);
    GerarIdentificacaodoDANFE(nfe);
    // The items need both conditions: a summary leaves them out, and so does ImprimeItens being
    // off for a full receipt.
    if (!resumido && ImprimeItens) GerarDetalhesProdutosServicos(nfe);
    GerarInformacoesTotais(nfe);
    GerarPagamentos(nfe);
    GerarInformacoesConsultaChaveAcesso(nfe);
    // Computed once, because the side-by-side layout needs the same content twice: to measure the
    // code's height and to print it.
    const QString qr = CalcularDadosQRCode(nfe);
    if (FazerImpressaoLateral() && ImprimeQRCodeLateral) {
        adicionar(QStringLiteral(" "));
        // Here consumer, identification, fiscal message and contingency notice become one text for
        // the right-hand region. The other branch appends the same blocks one below the other at
        // full width, so a block added to one branch is needed in the other too.
        QString t = QStringLiteral("\n") + GerarInformacoesConsumidor(nfe, true).join(QLatin1Char('\n')) +
                    QLatin1Char('\n') + GerarInformacoesIdentificacaoNFCe(nfe, true);
        const QStringList fiscal = GerarMensagemFiscal(nfe);
        if (!fiscal.isEmpty()) t += QLatin1Char('\n') + fiscal.join(QLatin1Char('\n'));
        // A null filler asks for the narrow version of the notice, wrapped at half width and
        // without fill characters; the branch below passes a blank to get the full-width one.
        const QString contingencia = GerarMensagemContingencia(nfe, QChar());
        if (!contingencia.trimmed().isEmpty()) t += QLatin1Char('\n') + contingencia;
        // Split again after joining, since a single entry may already hold several lines from
        // wrapping and the height depends on the printed lines.
        const QStringList linhas = ajustaStringList(t);
        const int hQ = pp().CalcularAlturaQRCodeAlfaNumM(qr);
        // The taller of text and QR code sets the common height. With text 240 high and a code of
        // 300, both regions get 300.
        const int h = std::max(pp().CalcularAlturaTexto(int(linhas.size())), hQ);
        // Centres a code taken as hQ / 2 wide in the left 270 units: hQ = 300 gives 150 wide, 120
        // left over and a left edge of 60. The code's own height is used and not h, so a long text
        // beside it does not shift it.
        const int esquerda = std::max(0, 270 - hQ / 2) / 2;
        adicionar(QStringLiteral("<mp>") + regiao(esquerda, h, 270 - esquerda) +
                  GerarInformacoesQRCode(nfe, qr, false).join(QString()));
        adicionar(regiao(270, h, 325) + linhas.join(QLatin1Char('\n')) + QStringLiteral("</mp>"));
    } else {
        adicionar(GerarInformacoesConsumidor(nfe, false));
        adicionar(GerarInformacoesIdentificacaoNFCe(nfe, false));
        adicionar(GerarMensagemFiscal(nfe));
        const QString contingencia = GerarMensagemContingencia(nfe, QLatin1Char(' '));
        if (!contingencia.trimmed().isEmpty()) adicionar(contingencia);
        adicionar(GerarInformacoesQRCode(nfe, qr, false));
    }
    GerarMensagemInteresseContribuinte(nfe);
    GerarTotalTributos(nfe);
    GerarRodape();
    guarda.ok = true;
    pp().Imprimir(QString(), false, true, true, NumCopias());
}

void TFiscNFeDANFeESCPOS::GerarCabecalho(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    const TEmit& e = nfe.Emit;
    const TenderEmit& en = e.EnderEmit;
    const QString cnpj = FiscMascaras::FormatarCNPJouCPF(e.CNPJCPF);
    const QString ie = FiscMascaras::FormatarIE(e.IE, en.UF);
    const QString fone = en.fone.trimmed().isEmpty() ? QString() : FiscMascaras::FormatarFone(en.fone);
    const bool fantasia = !e.xFant.trimmed().isEmpty() && ImprimeNomeFantasia;

    if (FazerImpressaoLateral() && ImprimeLogoLateral) {
        // The issuer's text shares the row with the logo, so it is wrapped at half the columns.
        const int w2 = W / 2;
        QString endereco = en.xLgr.trimmed();
        if (!en.nro.trimmed().isEmpty()) endereco += QStringLiteral(", ") + en.nro.trimmed();
        endereco += QLatin1Char(' ');
        if (!en.xCpl.trimmed().isEmpty()) endereco += en.xCpl.trimmed() + QLatin1Char(' ');
        if (!en.xBairro.trimmed().isEmpty()) endereco += en.xBairro.trimmed() + QLatin1Char(' ');
        endereco += en.xMun.trimmed() + QLatin1Char('-') + en.UF.trimmed() + QLatin1Char(' ');
        // The address is escaped before the phone is added, so that the tags around the phone
        // still work as tags.
        QString enderecoE = E(endereco);
        if (!fone.isEmpty()) enderecoE += QStringLiteral("<n>") + fone + QStringLiteral("</n>");
        QString r = C;
        if (fantasia) r += QuebraLinhas(QStringLiteral("<n>") + E(e.xFant) + QStringLiteral(" </n>"), w2);
        r += QuebraLinhas(QStringLiteral("<n>") + E(e.xNome) + QStringLiteral("</n>") + QStringLiteral(" CNPJ:") +
                              cnpj + QStringLiteral(" IE:") + ie,
                          w2) +
             QLatin1Char('\n') + QuebraLinhas(enderecoE.trimmed(), w2);
        // The height never falls below 250, so a short issuer text does not shrink the region that
        // the logo shares with it.
        const int h = std::max(pp().CalcularAlturaTexto(int(ajustaStringList(r).size())), 250);
        adicionar(QStringLiteral("</zera><mp>") + regiao(0, h, 270));
        adicionar(textoLogo());
        adicionar(regiao(270, h, 325) + r + QStringLiteral("</mp>"));
        return;
    }

    // From here on the stacked layout: logo, trade name, tax number with company name, address and
    // phone, one below the other and wrapped at the full width. As in the lateral layout, the
    // reset tag is the first thing sent.
    adicionar(QStringLiteral("</zera></ce>") + textoLogo());
    if (fantasia) adicionar(QStringLiteral("</ce>") + C + QStringLiteral("<n>") + E(e.xFant) + QStringLiteral("</n>"));
    adicionar(QStringLiteral("</ce>") + C +
              QuebraLinhas(
                  QStringLiteral("CNPJ: ") + cnpj + QStringLiteral(" <n>") + E(e.xNome) + QStringLiteral("</n>"), W));
    adicionar(C + QuebraLinhas(E(en.xLgr.trimmed() + QStringLiteral(", ") + en.nro.trimmed() + QLatin1Char(' ') +
                                 en.xCpl.trimmed() + QLatin1Char(' ') + en.xBairro.trimmed() + QLatin1Char(' ') +
                                 en.xMun.trimmed() + QLatin1Char('-') + en.UF.trimmed() + QLatin1Char(' ') +
                                 FiscMascaras::FormatarCEP(en.CEP)),
                               W));
    if (fone.isEmpty())
        adicionar(QStringLiteral("</ce></fn>") + C + QStringLiteral("I.E.: ") + E(ie));
    else
        adicionar(QStringLiteral("</ce></fn>") + C +
                  QuebraLinhas(QStringLiteral("Fone:<n>") + E(fone) + QStringLiteral("</n> I.E.:") + E(ie), W));
}

void TFiscNFeDANFeESCPOS::GerarIdentificacaodoDANFE(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    adicionar(QStringLiteral("</ce>") + TagLigaCondensado() + QStringLiteral("<n>") +
              QuebraLinhas(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), W) +
              QStringLiteral("</n>"));
    // The '=' filler turns the "Pendente de autorização" line into a ruled one here, under the
    // title; the later notice uses blanks or no filler. The result is empty for an ordinary note,
    // and then no line is added.
    const QString m = GerarMensagemContingencia(nfe, QLatin1Char('='));
    if (!m.trimmed().isEmpty()) adicionar(m);
}

void TFiscNFeDANFeESCPOS::GerarDetalhesProdutosServicos(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    adicionar(QStringLiteral("</ae>") + C +
              PadSpace(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), W));
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem& d = nfe.Det[i];
        const QString n = Poem_Zeros(d.Prod.nItem, 3);
        const QString codigo = E(ManterCodigo(d.Prod.cEAN, d.Prod.cProd));
        const QString descricao = E(ManterXProd(nfe, i));
        const QString qtd = FormatarQuantidade(d.Prod.qCom, false);
        const QString un = E(d.Prod.uCom.trimmed());
        const QString preco = FormatarValorUnitario(d.Prod.vUnCom);
        const QString total = FormatFloatBr(d.Prod.vProd);
        if (ImprimeEmUmaLinha()) {
            const QString antes = n + QLatin1Char(' ') + codigo + QLatin1Char(' ');
            const QString depois = QLatin1Char(' ') + qtd + QLatin1Char(' ') + un + QStringLiteral(" X ") + preco +
                                   QLatin1Char(' ') + total;
            // Columns left for the description once the fixed parts are placed. With W = 64, an
            // antes of "001 7891 " (9) and a depois of " 2 UN X 5,00 10,00" (18), 37 remain. It
            // can turn negative on narrow paper, hence the limit at 0 where it is used.
            const int espaco = W - int(antes.size() + depois.size());
            // The description may itself contain line breaks. Only its first line shares the row
            // with quantity and price; the others go below, indented by the length of antes so
            // that they line up under the description.
            const qsizetype quebra = descricao.indexOf(QLatin1Char('\n'));
            const QString primeira = quebra < 0 ? descricao : descricao.left(quebra);
            const QString resto = quebra < 0 ? QString() : descricao.mid(quebra + 1);
            QString linha = antes + PadRight(primeira, std::max(0, espaco)) + depois;
            if (!resto.isEmpty()) {
                const QString recuo(antes.size(), QLatin1Char(' '));
                linha +=
                    QLatin1Char('\n') + recuo + QString(resto).replace(QLatin1Char('\n'), QLatin1Char('\n') + recuo);
            }
            adicionar(QStringLiteral("</ae>") + C + linha);
        } else {
            adicionar(QStringLiteral("</ae>") + C + n + QLatin1Char(' ') + codigo + QLatin1Char(' ') + descricao);
            QString segunda;
            // The fixed columns of the wide form take 15 + 1 + 6 + 3 + 13 = 38 characters before
            // the total, which leaves 10 for it at 48 columns. Narrower paper lets PadSpace place
            // the parts without fixed widths.
            if (W < 48)
                segunda = qtd + QLatin1Char('|') + un + QStringLiteral(" X ") + preco + QLatin1Char('|') + total;
            else
                segunda = PadLeft(qtd, 15) + QLatin1Char(' ') + PadRight(un, 6) + QStringLiteral(" X ") +
                          PadLeft(preco, 13) + QLatin1Char('|') + total;
            adicionar(QStringLiteral("</ae>") + C + PadSpace(segunda, W));
        }
        if (ImprimeDescAcrescItem) {
            const Currency liquido = CalcularValorLiquidoItem(nfe, i);
            const Currency s = d.Prod.vSeg + d.Prod.vOutro;
            const Currency desconto = CalcularValorDescontoItem(nfe, i);
            // The net value is printed once, on the last adjustment line that appears. With a
            // discount of 2,00, freight of 5,00 and no insurance or other charges, the discount
            // line goes without it and the freight line carries it. A new kind of adjustment has
            // to be added to these conditions.
            const QString liq = QLatin1Char('|') + FormatFloatBr(liquido);
            if (desconto > Currency())
                adicionar(QStringLiteral("</ae>") + C +
                          PadSpace(QStringLiteral("Desconto ") +
                                       PadLeft(FormatFloatBr(desconto, QStringLiteral("-,0.00")), 15) +
                                       ((s + d.Prod.vFrete).isZero() ? liq : QString()),
                                   W));
            if (d.Prod.vFrete > Currency())
                adicionar(QStringLiteral("</ae>") + C +
                          PadSpace(QStringLiteral("Frete ") +
                                       PadLeft(FormatFloatBr(d.Prod.vFrete, QStringLiteral("+,0.00")), 15) +
                                       (s.isZero() ? liq : QString()),
                                   W));
            if (s > Currency())
                adicionar(QStringLiteral("</ae>") + C +
                          PadSpace(QStringLiteral("Acréscimo ") +
                                       PadLeft(FormatFloatBr(s, QStringLiteral("+,0.00")), 15) + liq,
                                   W));
        }
        if (ExibeInforAdicProduto == infSeparadamente && !d.infAdProd.trimmed().isEmpty())
            adicionar(C + E(d.infAdProd));
    }
}

void TFiscNFeDANFeESCPOS::GerarInformacoesTotais(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    const TICMSTot& t = nfe.Total.ICMSTot;
    // Expanded characters take two columns each, so a line in that size is padded to half the
    // width: 64 columns give 32. Below 46 columns the tags are left empty and the full width is
    // used.
    const bool grande = W >= 46;
    const QString liga = grande ? QStringLiteral("<e>") : QString();
    const QString desliga = grande ? QStringLiteral("</e>") : QString();
    const int larguraGrande = grande ? W / 2 : W;
    const Currency desconto = CalcularValorDescontoTotal(nfe);
    // Decides which amount stands out. Without adjustments "Valor total" is the final figure and
    // is printed large. With any of them it goes in normal size, followed by the adjustments, and
    // "Valor a Pagar" closes the block in large type. That last amount is the note's vNF and is
    // not recalculated here.
    const bool ajustes = desconto > Currency() || (t.vICMSDeson > Currency() && ExibeICMSDesoneradoComoDesconto) ||
                         (t.vOutro + t.vFrete + t.vSeg) > Currency();
    const QString sufixo = ImprimeDescAcrescItem ? QStringLiteral(" total") : QString();

    adicionar(C + PadSpace(QStringLiteral("Qtde. total de itens|") + Poem_Zeros(nfe.Det.Count(), 3), W));
    // Products and services are kept as separate totals in the note, so both are added to get the
    // gross value.
    const QString valor = FormatFloatBr(t.vProd + nfe.Total.ISSQNtot.vServ);
    if (ajustes)
        adicionar(C + PadSpace(QStringLiteral("Valor total R$|") + valor, W));
    else
        adicionar(QStringLiteral("</ae>") + C + liga +
                  PadSpace(QStringLiteral("Valor total R$|") + valor, larguraGrande) + desliga);
    if (desconto > Currency())
        adicionar(C + PadSpace(QStringLiteral("Desconto") + sufixo + QLatin1Char('|') +
                                   FormatFloatBr(desconto, QStringLiteral("-,0.00")),
                               W));
    if ((t.vOutro + t.vSeg) > Currency())
        adicionar(C + PadSpace(QStringLiteral("Acréscimo") + sufixo + QLatin1Char('|') +
                                   FormatFloatBr(t.vOutro + t.vSeg, QStringLiteral("+,0.00")),
                               W));
    if (t.vFrete > Currency())
        adicionar(C + PadSpace(QStringLiteral("Frete") + sufixo + QLatin1Char('|') +
                                   FormatFloatBr(t.vFrete, QStringLiteral("+,0.00")),
                               W));
    if (ajustes)
        adicionar(QStringLiteral("</ae>") + C + liga +
                  PadSpace(QStringLiteral("Valor a Pagar R$|") + FormatFloatBr(t.vNF), larguraGrande) + desliga);
}

void TFiscNFeDANFeESCPOS::GerarPagamentos(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    adicionar(C + PadSpace(QStringLiteral("FORMA DE PAGAMENTO | VALOR PAGO R$"), W));
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const TpagCollectionItem& p = nfe.pag[i];
        // A '|' inside the description would be taken by PadSpace as one more column mark and
        // shift the amount, so it is replaced by a blank before the real separator is added.
        adicionar(C + PadSpace(E(ManterDescricaoPagamentos(p)).replace(QLatin1Char('|'), QLatin1Char(' ')) +
                                   QLatin1Char('|') + FormatFloatBr(p.vPag),
                               W));
    }
    // The change recorded in the note takes precedence; the report's own vTroco is used only when
    // the note has none. If both are 0 the line is left out.
    const Currency troco = nfe.pag.vTroco > Currency() ? nfe.pag.vTroco : vTroco;
    if (troco > Currency()) adicionar(C + PadSpace(QStringLiteral("Troco R$|") + FormatFloatBr(troco), W));
}

void TFiscNFeDANFeESCPOS::GerarInformacoesConsultaChaveAcesso(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    // The address stored in the note is preferred, and the component is asked only when it is
    // blank, using the note's state, environment and version.
    QString url = nfe.infNFeSupl.urlChave.trimmed();
    if (url.isEmpty() && FiscNFe()) url = FiscNFe()->GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
    adicionar(QStringLiteral("</ce>") + C + QStringLiteral("<n>Consulte pela Chave de Acesso em</n>"));
    adicionar(QStringLiteral("</ce>") + C + QuebraLinhas(E(url), W));
    adicionar(QStringLiteral("</ce>") + C + QuebraLinhas(E(chave(nfe)), W));
}

QString TFiscNFeDANFeESCPOS::CalcularDadosQRCode(const TNFe& nfe) const
{
    // Content already stored in the note is used unchanged, so the printed code matches the one in
    // the document. Only without it is the component asked, and with no component either the
    // result is empty.
    if (!nfe.infNFeSupl.qrCode.trimmed().isEmpty()) return nfe.infNFeSupl.qrCode.trimmed();
    return FiscNFe() ? FiscNFe()->GetURLQRCode(nfe) : QString();
}

QStringList TFiscNFeDANFeESCPOS::GerarInformacoesConsumidor(const TNFe& nfe, bool lateral) const
{
    const int W = ColunasCondensado();
    const int w = lateral ? W / 2 : W;
    const QString C = TagLigaCondensado();
    const TDest& d = nfe.Dest;
    QStringList r;
    // A foreign identification is checked first and wins when both are filled. Otherwise the
    // length decides: a CPF has 11 digits and falls under 12, a CNPJ has 14.
    if (!d.idEstrangeiro.trimmed().isEmpty() || !d.CNPJCPF.trimmed().isEmpty()) {
        QString texto;
        if (!d.idEstrangeiro.trimmed().isEmpty())
            texto = QStringLiteral("CONSUMIDOR - Id. Estrangeiro ") + d.idEstrangeiro.trimmed();
        else if (d.CNPJCPF.trimmed().size() < 12)
            texto = QStringLiteral("CONSUMIDOR - CPF ") + FiscMascaras::FormatarCPF(d.CNPJCPF.trimmed());
        else
            texto = QStringLiteral("CONSUMIDOR - CNPJ ") + FiscMascaras::FormatarCNPJ(d.CNPJCPF.trimmed());
        r << QStringLiteral("</ce>") + C + QStringLiteral("<n>") + QuebraLinhas(E(texto), w) + QStringLiteral("</n> ");
        r << QuebraLinhas(E(d.xNome.trimmed()), w);
        const TEnderDest& en = d.EnderDest;
        // The number is used only together with a street, since alone it would say nothing. An
        // address with no parts at all produces no line.
        const QString endereco =
            juntar({en.xLgr, en.xLgr.trimmed().isEmpty() ? QString() : en.nro, en.xCpl, en.xBairro, en.xMun, en.UF});
        if (!endereco.isEmpty()) r << C + QuebraLinhas(E(endereco), w);
    } else {
        r << C + QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    }
    return r;
}

QString TFiscNFeDANFeESCPOS::GerarInformacoesIdentificacaoNFCe(const TNFe& nfe, bool lateral) const
{
    const int W = ColunasCondensado();
    const int w = lateral ? W / 2 : W;
    const QString C = TagLigaCondensado();
    // In these texts '|' marks a soft break: a line break in the narrow column, a blank at full
    // width. "Série 001|" and the date thus take two lines beside the QR code but may share one
    // otherwise. It has to run before QuebraLinhas, which wraps the final text.
    auto suave = [&](QString s) {
        return s.replace(QLatin1Char('|'), lateral ? QStringLiteral("\n") : QStringLiteral(" "));
    };
    const QString nProt = nfe.procNFe.nProt.trimmed();
    QString r = QStringLiteral("</ce>") + C + QStringLiteral("<n>");
    QString t = QStringLiteral("NFC-e nº ") + numeroDocumento(nfe) + QStringLiteral(" Série ") +
                Poem_Zeros(nfe.Ide.serie, 3) + QLatin1Char('|') + FormatDateTimeBr(nfe.Ide.dEmi) +
                QStringLiteral("</n>");
    // The copy is named only while there is no authorization protocol, and ViaConsumidor selects
    // which of the two names is printed.
    if (nProt.isEmpty()) t += ViaConsumidor ? QStringLiteral("|Via Consumidor") : QStringLiteral("|Via Empresa");
    r += QuebraLinhas(suave(t), w) + QLatin1Char('\n');
    // An offline note still waiting for its protocol skips the authorization block. Other emission
    // types print the protocol label even when the number is blank, while the date depends on
    // having a valid value.
    if (!(nfe.Ide.tpEmis == TFiscTipoEmissao::teOffLine && nProt.isEmpty())) {
        r += QuebraLinhas(suave(C + QStringLiteral("<n>Protocolo de Autorização:</n>|") + E(nProt)), w) +
             QLatin1Char('\n');
        if (nfe.procNFe.dhRecbto.isValid())
            r += QuebraLinhas(
                     suave(C + QStringLiteral("<n>Data de Autorização</n>|") + FormatDateTimeBr(nfe.procNFe.dhRecbto)),
                     w) +
                 QLatin1Char('\n');
    }
    r += QStringLiteral("</fn>");
    return r;
}

QStringList TFiscNFeDANFeESCPOS::GerarMensagemFiscal(const TNFe& nfe) const
{
    const QString C = TagLigaCondensado();
    QStringList r;
    const QString fisco = nfe.InfAdic.infAdFisco.trimmed();
    if (!fisco.isEmpty()) r << C + E(fisco).replace(CaractereQuebraDeLinha(), QStringLiteral("\n"));
    const QString msg = nfe.procNFe.xMsg.trimmed();
    if (!msg.isEmpty()) r << C + E(msg);
    return r;
}

// The filler also selects the layout: null means the narrow column beside the QR code, any other
// character means full width and fills the sides of the pending line. The test environment and
// contingency notices are independent, so both may appear; with neither the result is empty, which
// callers test.
QString TFiscNFeDANFeESCPOS::GerarMensagemContingencia(const TNFe& nfe, QChar preenchimento) const
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    const bool semFiller = preenchimento.isNull();
    QStringList r;
    if (nfe.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao)
        r << QStringLiteral("</ce>") + C + QStringLiteral("<n>") +
                 QuebraLinhas(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                              W / (semFiller ? 2 : 1)) +
                 QStringLiteral("</n>");
    // The notice applies only while the note has no protocol. Once a contingency note has been
    // authorized, it prints like an ordinary one.
    if (nfe.Ide.tpEmis != TFiscTipoEmissao::teNormal && nfe.procNFe.nProt.trimmed().isEmpty()) {
        const QString t = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
        // This heading leaves the condensed font, so it is wrapped by the normal font's columns
        // and not by W. From 46 columns upwards it is also expanded and uses that font's own
        // column count.
        const int N = pp().ColunasFonteNormal;
        if (semFiller)
            r << QStringLiteral("</ce></fn><n>") + QuebraLinhas(t, N / 2) + QStringLiteral("</n>");
        else if (N < 46)
            r << QStringLiteral("</ce></fn><n>") + QuebraLinhas(t, N) + QStringLiteral("</n>");
        else
            r << QStringLiteral("</ce></fn><e><n>") + QuebraLinhas(t, pp().ColunasFonteExpandida()) +
                     QStringLiteral("</n></e>");
        if (!semFiller)
            r << C + QStringLiteral("<n>") + PadCenter(QStringLiteral(" Pendente de autorização "), W, preenchimento) +
                     QStringLiteral("</n>");
        else
            r << QStringLiteral("</ce>") + C + QStringLiteral("<n>Pendente de autorização</n>");
    }
    return r.join(QLatin1Char('\n'));
}

QStringList TFiscNFeDANFeESCPOS::GerarInformacoesQRCode(const TNFe& nfe, const QString& conteudo,
                                                        bool comProtocolo) const
{
    const QString C = TagLigaCondensado();
    const QString qr = QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>") +
                       QString::number(pp().ConfigQRCode.LarguraModulo) + QStringLiteral("</qrcode_largura><qrcode>") +
                       E(conteudo) + QStringLiteral("</qrcode>");
    // The short form is just the code's tags in one entry, so it can be joined into a page-mode
    // region. The long form, used by the cancellation receipt, adds rules, a caption, the protocol
    // and its date around the code.
    if (!comProtocolo) return {qr};
    QStringList r;
    r << QStringLiteral("</fn></linha_simples>") << QStringLiteral("</ce>Consulta via leitor de QR Code") << qr;
    r << C + QStringLiteral("Protocolo de Autorização");
    r << C + E(nfe.procNFe.nProt.trimmed()) + QLatin1Char(' ') +
             (nfe.procNFe.dhRecbto.isValid() ? FormatDateTimeBr(nfe.procNFe.dhRecbto) : QString()) +
             QStringLiteral("</fn>");
    r << QStringLiteral("</linha_simples>");
    return r;
}

void TFiscNFeDANFeESCPOS::GerarMensagemInteresseContribuinte(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    const QString b = CaractereQuebraDeLinha();
    // The switch covers only the contributor's named remarks; the complementary text and the
    // delivery block below print whenever they are filled.
    if (ImprimeInfContr)
        for (int i = 0; i < nfe.InfAdic.obsCont.Count(); ++i) {
            const auto& o = nfe.InfAdic.obsCont[i];
            adicionar(
                C + E(o.xCampo.trimmed() + QStringLiteral(": ") + o.xTexto.trimmed()).replace(b, QStringLiteral("\n")));
        }
    // The note stores line breaks as a configurable marker, which is turned into real breaks here.
    if (!nfe.InfAdic.infCpl.trimmed().isEmpty()) adicionar(C + E(nfe.InfAdic.infCpl).replace(b, QStringLiteral("\n")));
    const TEntrega& en = nfe.Entrega;
    // The street decides whether there is a delivery block at all; a delivery with only a name or
    // a city is not printed.
    if (!en.xLgr.trimmed().isEmpty()) {
        adicionar(C + QStringLiteral("INFORMAÇÕES SOBRE A ENTREGA"));
        if (!en.xNome.trimmed().isEmpty()) adicionar(QuebraLinhas(E(en.xNome.trimmed()), W));
        const QString endereco = juntar({en.xLgr, en.nro, en.xCpl, en.xBairro, en.xMun, en.UF});
        if (!endereco.isEmpty()) adicionar(C + QuebraLinhas(E(endereco), W));
    }
}

void TFiscNFeDANFeESCPOS::GerarTotalTributos(const TNFe& nfe)
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    if (ImprimeTributos == trbNenhum) return;
    const Currency soma = vTribFed + vTribEst + vTribMun;
    // With amounts of 3,00 federal, 2,00 state and 0 municipal, the line shows a total of 5,00 and
    // all three parts. If the three are 0, even the separate mode falls through to the single
    // total stored in the note, and with that at 0 too nothing is printed.
    if (ImprimeTributos == trbSeparadamente && soma > Currency()) {
        adicionar(C +
                  QuebraLinhas(QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 "
                                              "Estadual R$ %3 Municipal R$ %4")
                                   .arg(FormatFloatBr(soma), FormatFloatBr(vTribFed), FormatFloatBr(vTribEst),
                                        FormatFloatBr(vTribMun)),
                               W));
    } else if (nfe.Total.ICMSTot.vTotTrib > Currency()) {
        adicionar(C + QuebraLinhas(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1")
                                       .arg(FormatFloatBr(nfe.Total.ICMSTot.vTotTrib)),
                                   W));
    }
}

// Must be the last block of a receipt, because it ends with the paper cut, or with a line feed
// when CortaPapel is off; anything appended later would come out after the cut.
void TFiscNFeDANFeESCPOS::GerarRodape()
{
    const int W = ColunasCondensado();
    const QString C = TagLigaCondensado();
    if (!Sistema.isEmpty()) adicionar(QStringLiteral("</ce>") + C + QuebraLinhas(E(Sistema), W));
    if (!Site.isEmpty()) adicionar(QStringLiteral("</ce>") + C + QuebraLinhas(E(Site), W));
    adicionar(pp().CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

// ------------------------------------------------------------------ event and voiding receipts

void TFiscNFeDANFeESCPOS::GerarDadosEvento(const TNFe& nfe, const TFiscEventosImpressao& eventos)
{
    // Without events the block is skipped and no error is raised. With several, only the first is
    // printed, and GerarObservacoesEvento makes the same choice, so both describe the same event.
    if (eventos.Evento.isEmpty()) return;
    const TFiscEventoImpressao& ev = eventos.Evento.first();
    const QString C = TagLigaCondensado();
    adicionar(QStringLiteral("</fn></ce><n>Nota Fiscal para Consumidor Final</n>"));
    adicionar(QStringLiteral("Número: ") + numeroDocumento(nfe) + QStringLiteral(" Série: ") +
              Poem_Zeros(nfe.Ide.serie, 3));
    adicionar(QStringLiteral("Emissão: ") + FormatDateTimeBr(nfe.Ide.dEmi) + QStringLiteral("</n>"));
    if (nfe.Total.ICMSTot.vNF > Currency())
        adicionar(QStringLiteral("Valor Documento: R$ ") + FormatFloatBr(nfe.Total.ICMSTot.vNF) +
                  QStringLiteral("</n>"));
    adicionar(QStringLiteral(" "));
    adicionar(C + QStringLiteral("CHAVE ACESSO"));
    adicionar(FiscMascaras::FormatarChaveAcesso(chave(nfe)));
    adicionar(QStringLiteral("</linha_simples>"));
    adicionar(QStringLiteral("</fn><n>EVENTO</n>"));
    // Labels are padded to 11 columns so that the values line up: "Evento:" gets 4 blanks and
    // "Protocolo:" gets 1. Decoding from UTF-8 first makes an accented letter count as one column
    // and not as two bytes.
    auto campo = [](const char* rotulo, const QString& valor) {
        return PadRight(QString::fromUtf8(rotulo), 11) + E(valor);
    };
    adicionar(QStringLiteral("</fn></ae>") + campo("Evento:", ev.tpEvento));
    adicionar(campo("Descrição:", ev.DescEvento));
    adicionar(campo("Orgão:", QString::number(ev.cOrgao)));
    adicionar(campo("Ambiente:", ev.tpAmb == TFiscTipoAmbiente::taProducao
                                     ? QStringLiteral("PRODUCAO")
                                     : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    adicionar(campo("Emissão:", FormatDateTimeBr(ev.dhEvento)));
    adicionar(campo("Sequencia:", QString::number(ev.nSeqEvento)));
    adicionar(campo("Versão:", ev.versaoEvento));
    adicionar(campo("Status:", ev.xMotivo));
    adicionar(campo("Protocolo:", ev.nProt));
    adicionar(campo("Registro:", FormatDateTimeBr(ev.dhRegEvento)));
    adicionar(QStringLiteral("</linha_simples>"));
}

void TFiscNFeDANFeESCPOS::GerarObservacoesEvento(const TFiscEventosImpressao& eventos)
{
    if (eventos.Evento.isEmpty()) return;
    const TFiscEventoImpressao& ev = eventos.Evento.first();
    // A justification takes precedence and the correction text is printed only when there is none,
    // so at most one of the two blocks appears. With both blank, not even the rule is added.
    if (!ev.xJust.trimmed().isEmpty()) {
        adicionar(QStringLiteral("</linha_simples>"));
        adicionar(QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>"));
        adicionar(QStringLiteral("</fn></ae>") + E(ev.xJust));
    } else if (!ev.xCorrecao.trimmed().isEmpty()) {
        adicionar(QStringLiteral("</linha_simples>"));
        adicionar(QStringLiteral("</fn></ce><n>CORREÇÃO</n>"));
        adicionar(QStringLiteral("</fn></ae>") + E(ev.xCorrecao));
    }
}

void TFiscNFeDANFeESCPOS::GerarIdentificacaoInutilizacao()
{
    const int W = ColunasCondensado();
    adicionar(QStringLiteral("</ce>") + TagLigaCondensado() + QStringLiteral("<n>") +
              QuebraLinhas(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), W) + QStringLiteral("</n>"));
    adicionar(QStringLiteral("</ae> Não possui valor fiscal, simples representação do fato indicado abaixo."));
    adicionar(QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA"));
    adicionar(QStringLiteral("</linha_simples>"));
}

void TFiscNFeDANFeESCPOS::GerarDadosInutilizacao(const TFiscInutilizacaoImpressao& inut)
{
    // The same scheme as in the event receipt, but 18 columns wide, because the longest label,
    // "NUM. INUTILIZADA:", has 17 characters and needs a blank after it.
    auto campo = [](const char* rotulo, const QString& valor) {
        return PadRight(QString::fromUtf8(rotulo), 18) + E(valor);
    };
    adicionar(QStringLiteral("</fn></ce><n>INUTILIZAÇÃO</n>"));
    adicionar(QStringLiteral("</fn></ae>") + campo("ÓRGÃO:", QString::number(inut.cUF)));
    adicionar(campo("AMBIENTE:", inut.tpAmb == TFiscTipoAmbiente::taProducao
                                     ? QStringLiteral("PRODUÇÃO")
                                     : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    adicionar(campo("ANO:", QString::number(inut.ano)));
    adicionar(campo("MODELO:", QString::number(inut.modelo)));
    adicionar(campo("SERIE:", QString::number(inut.serie)));
    // Both ends of the range are always shown, so a single voided number 10 reads "10 a 10".
    adicionar(campo("NUM. INUTILIZADA:",
                    QString::number(inut.nNFIni) + QStringLiteral(" a ") + QString::number(inut.nNFFin)));
    adicionar(campo("STATUS:", QString::number(inut.cStat) + QStringLiteral(" - ") + inut.xMotivo));
    adicionar(campo("NÚM. PROTOCOLO:", inut.nProt + QLatin1Char(' ') + FormatDateTimeBr(inut.dhRecbto)));
    adicionar(QStringLiteral("</linha_simples>"));
}

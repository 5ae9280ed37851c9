/*
 * Builds two printed sale documents, the order and the instalment booklet, by hanging callbacks on
 * the bands of a report. The constructors only set the paper and register the callbacks; the
 * controls are created later, when a band is about to print, from the data the object holds. Lists
 * advance through a DataRecord callback that stores the current index in a member (m_item,
 * m_parcela), and the band's BeforePrint reads that index, so the record must be chosen before its
 * band is filled. Inside a band, TEscrita places controls at explicit positions, and the callback
 * sums their heights to set the band's own.
 */
#include "pos/documentos/LayoutsVenda.h"

#include "fiscal/print/FiscDFeReport.h"

#include <cmath>

using FiscTextoRelatorio::FormatFloatBr;

namespace {

const QString kArial = QStringLiteral("Arial");

QString br(Currency v, const QString& mascara = QStringLiteral(",0.00"))
{
    return FormatFloatBr(v, mascara);
}

// An invalid date becomes an empty text, so the caption still prints with nothing after it.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

TRLFonte fonte(double pontos, bool negrito = false)
{
    TRLFonte f;
    f.Nome = kArial;
    f.Tamanho = pontos;
    f.Negrito = negrito;
    return f;
}

// Rounds the font height up to a whole unit and adds one more. Single-line labels take their
// height from here, so code that reserves space for a label must call it with the same size and
// weight.
double alturaDe(const TRLFonte& f)
{
    return std::ceil(RLFontes::Altura(f)) + 1;
}

// Controls of one band, placed one line after another.
class TEscrita
{
public:
    explicit TEscrita(TRLBanda& b) : m_b(b) {}

    // Returns the label itself, so callers can add its Altura to their running y or set further
    // properties on it. The height is that of one line whatever the text; use Memo for text that
    // may wrap.
    TRLRotulo& Texto(const QString& t, double x, double y, double w, double pt, bool negrito = false,
                     Qt::Alignment a = Qt::AlignLeft)
    {
        TRLRotulo& r = m_b.Adicionar<TRLRotulo>();
        r.Texto = t;
        r.Fonte = fonte(pt, negrito);
        r.Alinhamento = a | Qt::AlignTop;
        r.DefinirGeometria(x, y, w, alturaDe(r.Fonte));
        return r;
    }
    // A wrapped text; its height.
    double Memo(const QString& t, double x, double y, double w, double pt, bool negrito = false)
    {
        TRLMemo& m = m_b.Adicionar<TRLMemo>();
        m.Texto = t;
        m.Fonte = fonte(pt, negrito);
        // The width and font must be set before the text is measured, since the wrapping depends
        // on both. The height starts at 0 and is then replaced by the measured one, with one line
        // as the minimum, so an empty text still moves the caller down.
        m.DefinirGeometria(x, y, w, 0);
        m.Altura = std::max(RLFontes::AlturaLinha(m.Fonte), m.AlturaTexto());
        return m.Altura;
    }
    void Linha(double y, double x, double w, Qt::PenStyle estilo = Qt::SolidLine)
    {
        TRLDesenho& l = m_b.Adicionar<TRLDesenho>();
        l.Tipo = TRLDesenho::Forma::LinhaHorizontal;
        l.Espessura = 0.75;
        l.Estilo = estilo;
        // The shape's box runs from y - 1 to y + 1, so the y given is its middle, not its top.
        l.DefinirGeometria(x, y - 1, w, 2);
    }
    void Caixa(double x, double y, double w, double h)
    {
        TRLDesenho& d = m_b.Adicionar<TRLDesenho>();
        d.Tipo = TRLDesenho::Forma::Retangulo;
        d.Espessura = 0.75;
        d.DefinirGeometria(x, y, w, h);
    }

private:
    TRLBanda& m_b;
};

// Blank parts are dropped together with their separators: street "Rua A", number "10", district
// "Centro", city "Campinas" and state "SP" give "Rua A, 10 - Centro - Campinas/SP", and a state
// without a city gives "SP" with no slash. With all parts blank the result is empty, which the
// heading uses to skip the line.
QString enderecoEmpresa(const TEmpresaDocumento& e)
{
    QStringList partes;
    QString rua = e.endereco.trimmed();
    if (!e.numero.trimmed().isEmpty()) rua += QStringLiteral(", ") + e.numero.trimmed();
    if (!rua.isEmpty()) partes << rua;
    if (!e.bairro.trimmed().isEmpty()) partes << e.bairro.trimmed();
    QString cidade = e.cidade.trimmed();
    if (!e.uf.trimmed().isEmpty()) cidade += (cidade.isEmpty() ? QString() : QStringLiteral("/")) + e.uf.trimmed();
    if (!cidade.isEmpty()) partes << cidade;
    return partes.join(QStringLiteral(" - "));
}

// Joins like enderecoEmpresa, but puts the complement after the number, separated by a blank, and
// ends with the postal code: "Rua A, 10 Fundos - Centro - Campinas/SP - CEP 13000-000".
QString enderecoCliente(const TClienteDocumento& c)
{
    QStringList partes;
    QString rua = c.endereco.trimmed();
    if (!c.numero.trimmed().isEmpty()) rua += QStringLiteral(", ") + c.numero.trimmed();
    if (!c.complemento.trimmed().isEmpty()) rua += QLatin1Char(' ') + c.complemento.trimmed();
    if (!rua.isEmpty()) partes << rua;
    if (!c.bairro.trimmed().isEmpty()) partes << c.bairro.trimmed();
    QString cidade = c.municipio.trimmed();
    if (!c.uf.trimmed().isEmpty()) cidade += (cidade.isEmpty() ? QString() : QStringLiteral("/")) + c.uf.trimmed();
    if (!cidade.isEmpty()) partes << cidade;
    if (!c.cep.trimmed().isEmpty()) partes << QStringLiteral("CEP ") + c.cep.trimmed();
    return partes.join(QStringLiteral(" - "));
}

// The outer trim removes the joining blank when one of the two numbers is missing. With both blank
// the result is empty, and the heading leaves the telephone line out.
QString telefones(const TClienteDocumento& c)
{
    return (c.fone.trimmed() + QLatin1Char(' ') + c.celular.trimmed()).trimmed();
}

} // namespace

QString QuantidadeBR(Currency q)
{
    QString s = q.toString(3);
    // Zeros are cut only when there is a decimal point, otherwise "100" would shrink to "1".
    // "2.500" becomes "2.5" and then "2,5"; "2.000" becomes "2.", loses the point as well and ends
    // as "2".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// ---------------------------------------------------------------------------------------------
// Order

TRelatorioPedido::TRelatorioPedido(TDadosPedido dados, TModeloPedido modelo)
    : m_dados(std::move(dados)), m_modelo(modelo), m_rel(std::make_unique<TRLRelatorio>())
{
    // Two independent choices are derived from the model: the paper (roll or page) and whether the
    // delivery address prints. A new model has to be placed in both tests.
    const bool bobina = m_modelo == TModeloPedido::Bobina80 || m_modelo == TModeloPedido::Entrega80;
    const bool entrega = m_modelo == TModeloPedido::Entrega || m_modelo == TModeloPedido::Entrega80;
    TRLRelatorio& r = *m_rel;
    r.Titulo = Titulo();
    if (bobina) {
        // The 80 mm printer's paper: 78.5 mm wide, margins of 5 mm on the sides and 10 mm above and below.
        r.PapelMm = QSizeF(78.5, 297);
        r.AlturaIlimitada = true;
        r.MargemEsquerda = r.MargemDireita = 5;
        r.MargemSuperior = r.MargemInferior = 10;
    }
    // Body size in points, smaller on the roll. The callbacks capture it and the flags by value
    // because they run after this constructor has returned, when its locals no longer exist.
    const double corpo = bobina ? 7.5 : 9;
    using T = TRLTipoBanda;

    r.AdicionarBanda(T::Titulo, QStringLiteral("rbCabecalho")).BeforePrint = [this, bobina, entrega,
                                                                              corpo](TRLBanda& b) {
        // Emptying the band first keeps a second run of the callback from adding its controls on
        // top of the earlier ones. The other bands start the same way.
        b.Limpar();
        TEscrita e(b);
        const double w = m_rel->LarguraDisponivel();
        const TDadosPedido& d = m_dados;
        const Qt::Alignment centro = bobina ? Qt::AlignHCenter : Qt::AlignLeft;
        double y = 0;
        y += e.Texto(d.empresa.fantasia, 0, y, w, bobina ? 10 : 13, true, centro).Altura;
        // The legal name is left out when it is blank or exactly equal to the trade name already
        // printed above it.
        if (!d.empresa.razao.trimmed().isEmpty() && d.empresa.razao != d.empresa.fantasia)
            y += e.Memo(d.empresa.razao, 0, y, w, corpo);
        QString doc;
        if (!d.empresa.cnpj.trimmed().isEmpty()) doc = QStringLiteral("CNPJ: ") + d.empresa.cnpj.trimmed();
        // The two blanks between the registrations appear only when both are filled in, so a lone
        // IE starts at the left without a gap.
        if (!d.empresa.ie.trimmed().isEmpty())
            doc += (doc.isEmpty() ? QString() : QStringLiteral("  ")) + QStringLiteral("IE: ") + d.empresa.ie.trimmed();
        if (!doc.isEmpty()) y += e.Texto(doc, 0, y, w, corpo, false, centro).Altura;
        const QString end = enderecoEmpresa(d.empresa);
        if (!end.isEmpty()) y += e.Memo(end, 0, y, w, corpo);
        if (!d.empresa.fone.trimmed().isEmpty())
            y += e.Texto(QStringLiteral("Fone: ") + d.empresa.fone.trimmed(), 0, y, w, corpo, false, centro).Altura;
        y += 4;
        e.Linha(y, 0, w);
        y += 4;
        // The heading is joined directly to the number, so a custom cabecalho must bring its own
        // trailing blank. The number is padded to at least four digits: 37 prints as "0037", while
        // 12345 stays whole.
        y += e.Texto((d.cabecalho.isEmpty() ? QStringLiteral("PEDIDO DE VENDA Nº ") : d.cabecalho) +
                         QString::number(d.venda).rightJustified(4, QLatin1Char('0')),
                     0, y, w, bobina ? 10 : 12, true, Qt::AlignHCenter)
                 .Altura;
        y += 2;
        y += e.Memo(QStringLiteral("Emissão: ") + data(d.emissao) + QStringLiteral("   Vendedor: ") + d.vendedor +
                        (d.conta.isEmpty() ? QString() : QStringLiteral("   Conta: ") + d.conta),
                    0, y, w, corpo);
        // A name typed for an unregistered customer (a quote's) has no code to show.
        y += e.Memo(QStringLiteral("Cliente: ") +
                        (d.cliente.codigo > 0 || d.cabecalho.isEmpty()
                             ? QString::number(d.cliente.codigo).rightJustified(4, QLatin1Char('0')) +
                                   QStringLiteral(" - ")
                             : QString()) +
                        d.cliente.razao,
                    0, y, w, corpo, true);
        if (!d.cliente.cnpj.trimmed().isEmpty())
            y += e.Texto(QStringLiteral("CPF/CNPJ: ") + d.cliente.cnpj.trimmed(), 0, y, w, corpo).Altura;
        if (entrega) {
            y += e.Memo(QStringLiteral("Endereço de entrega: ") + enderecoCliente(d.cliente), 0, y, w, corpo);
        }
        if (!telefones(d.cliente).isEmpty())
            y += e.Texto(QStringLiteral("Telefone: ") + telefones(d.cliente), 0, y, w, corpo).Altura;
        // Each condition wraps on its own; an empty list adds no height.
        for (const QString& c : d.condicoes) y += e.Memo(c, 0, y, w, corpo);
        y += 4;
        e.Linha(y, 0, w);
        // The height is known only now, because optional lines and wrapped texts decide how far y
        // went.
        b.Altura = y + 4;
        return true;
    };

    // On the page, the six columns right of the code share fixed offsets from the right edge: the
    // last 340 units hold unit, quantity, price, discount and total, and the description takes
    // what is left after the first 62. The rbItem band repeats the same numbers, so a column must
    // be moved in both places to stay under its caption.
    r.AdicionarBanda(T::CabecalhoColunas, QStringLiteral("rbColunas")).BeforePrint = [this, bobina,
                                                                                      corpo](TRLBanda& b) {
        b.Limpar();
        TEscrita e(b);
        const double w = m_rel->LarguraDisponivel();
        if (bobina) {
            e.Texto(QStringLiteral("Produto"), 0, 0, w * 0.6, corpo, true);
            e.Texto(QStringLiteral("Total"), w * 0.6, 0, w * 0.4, corpo, true, Qt::AlignRight);
        } else {
            e.Texto(QStringLiteral("Código"), 0, 0, 60, corpo, true);
            e.Texto(QStringLiteral("Descrição"), 62, 0, w - 62 - 340, corpo, true);
            e.Texto(QStringLiteral("Un"), w - 340, 0, 30, corpo, true);
            e.Texto(QStringLiteral("Qtd"), w - 310, 0, 60, corpo, true, Qt::AlignRight);
            e.Texto(QStringLiteral("Vl. Unit."), w - 245, 0, 80, corpo, true, Qt::AlignRight);
            e.Texto(QStringLiteral("Desc."), w - 160, 0, 70, corpo, true, Qt::AlignRight);
            e.Texto(QStringLiteral("Total"), w - 85, 0, 85, corpo, true, Qt::AlignRight);
        }
        const double h = alturaDe(fonte(corpo, true));
        e.Linha(h + 2, 0, w);
        b.Altura = h + 4;
        return true;
    };

    TRLSubRelatorio& itens = r.AdicionarSubRelatorio(QStringLiteral("subItens"));
    // Records count from 1 and the vector from 0. With three items, records 1 to 3 select indexes
    // 0 to 2 and return true; record 4 gives index 3 and returns false. An empty list returns
    // false at once, so no item band indexes the vector.
    itens.DataRecord = [this](int registro) {
        m_item = registro - 1;
        return m_item < int(m_dados.itens.size());
    };
    itens.AdicionarBanda(QStringLiteral("rbItem")).BeforePrint = [this, bobina, corpo](TRLBanda& b) {
        b.Limpar();
        TEscrita e(b);
        const double w = m_rel->LarguraDisponivel();
        const TItemPedido& i = m_dados.itens[size_t(m_item)];
        // Blank when there is no positive discount: the column stays empty on the page, and the
        // roll drops the "desc." part of its line.
        const QString desconto = i.desconto > Currency() ? br(i.desconto) : QString();
        if (bobina) {
            // On the roll an item takes two rows: the code and description, wrapped over the full
            // width, then quantity, unit and price on the left with the total on the right. Both
            // texts of the second row use the same y and font size, so y advances only once, by
            // the total's height.
            double y = e.Memo(QString::number(i.produto) + QLatin1Char(' ') + i.descricao, 0, 0, w, corpo);
            e.Texto(QuantidadeBR(i.qtd) + QLatin1Char(' ') + i.unidade + QStringLiteral(" x ") + br(i.preco) +
                        (desconto.isEmpty() ? QString() : QStringLiteral(" - desc. ") + desconto),
                    0, y, w * 0.65, corpo);
            y += e.Texto(br(i.total), w * 0.65, y, w * 0.35, corpo, false, Qt::AlignRight).Altura;
            b.Altura = y + 1;
            return true;
        }
        const double dw = w - 62 - 340;
        // The description is the only text here that wraps, so it sets the row's height. The
        // remaining columns are single lines aligned with its first line.
        const double h = e.Memo(i.descricao, 62, 0, dw, corpo);
        e.Texto(QString::number(i.produto), 0, 0, 60, corpo);
        e.Texto(i.unidade, w - 340, 0, 30, corpo);
        e.Texto(QuantidadeBR(i.qtd), w - 310, 0, 60, corpo, false, Qt::AlignRight);
        e.Texto(br(i.preco), w - 245, 0, 80, corpo, false, Qt::AlignRight);
        e.Texto(desconto, w - 160, 0, 70, corpo, false, Qt::AlignRight);
        e.Texto(br(i.total), w - 85, 0, 85, corpo, false, Qt::AlignRight);
        b.Altura = h + 2;
        return true;
    };

    r.AdicionarBanda(T::Resumo, QStringLiteral("rbTotais")).BeforePrint = [this, bobina, corpo](TRLBanda& b) {
        b.Limpar();
        TEscrita e(b);
        const double w = m_rel->LarguraDisponivel();
        const TDadosPedido& d = m_dados;
        double y = 2;
        e.Linha(y, 0, w);
        y += 4;
        // This value has two uses: on the roll it is the caption's width, starting at 0, and on
        // the page it is the caption's left edge. On the page a caption 115 wide from w - 240 ends
        // at w - 125, five units before the amount column.
        const double rotulo = bobina ? w * 0.55 : w - 240;
        const double valorX = bobina ? w * 0.55 : w - 120;
        const double valorW = bobina ? w * 0.45 : 120;
        // Captures y by reference and moves it down one line per call, so the order of the calls
        // is the printed order. The amounts are printed as supplied; nothing is added up here.
        auto total = [&](const QString& nome, Currency v, bool negrito = false) {
            e.Texto(nome, bobina ? 0 : rotulo, y, bobina ? rotulo : 115, corpo, negrito,
                    bobina ? Qt::AlignLeft : Qt::AlignRight);
            y += e.Texto(br(v), valorX, y, valorW, corpo, negrito, Qt::AlignRight).Altura;
        };
        total(QStringLiteral("Subtotal:"), d.subtotal);
        // Discount and surcharge print only when positive, while subtotal and total print even at
        // zero.
        if (d.desconto > Currency()) total(QStringLiteral("Desconto:"), d.desconto);
        if (d.acrescimo > Currency()) total(QStringLiteral("Acréscimo:"), d.acrescimo);
        total(QStringLiteral("Total:"), d.total, true);
        y += 4;
        // The trimmed text is used only for the test; ffpg itself is printed as it came, with its
        // own leading blanks or line breaks. The fpg line below is printed trimmed.
        if (!d.ffpg.trimmed().isEmpty()) y += e.Memo(QStringLiteral("Pagamento:") + d.ffpg, 0, y, w, corpo);
        if (!d.fpg.trimmed().isEmpty()) y += e.Memo(d.fpg.trimmed(), 0, y, w, corpo);
        if (!d.observacoes.trimmed().isEmpty()) {
            y += 4;
            y += e.Memo(QStringLiteral("Observações: ") + d.observacoes.trimmed(), 0, y, w, corpo);
        }
        // Leaves room to sign above the line. On the page the line is half the width, from 25% to
        // 75%, so it sits centred over its caption.
        y += bobina ? 24 : 40;
        e.Linha(y, bobina ? 0 : w * 0.25, bobina ? w : w * 0.5);
        y += 2;
        y += e.Texto(QStringLiteral("Assinatura do cliente"), 0, y, w, corpo, false, Qt::AlignHCenter).Altura;
        y += 6;
        y += e.Texto(QStringLiteral("DOCUMENTO NÃO FISCAL"), 0, y, w, corpo, true, Qt::AlignHCenter).Altura;
        b.Altura = y + 4;
        return true;
    };

    // Only the page models number their pages; the roll gets no footer band. The label returned by
    // Texto is marked with Paginacao because its text holds page placeholders.
    if (!bobina) {
        r.AdicionarBanda(T::Rodape, QStringLiteral("rbRodape")).BeforePrint = [this](TRLBanda& b) {
            b.Limpar();
            TEscrita e(b);
            TRLRotulo& p = e.Texto(QStringLiteral("Página {PAGINA} de {ULTIMA}"), 0, 4, m_rel->LarguraDisponivel(), 7,
                                   false, Qt::AlignRight);
            p.Paginacao = true;
            b.Altura = p.Altura + 6;
            return true;
        };
    }
}

// Declaring the destructor suppresses the implicit move, and the unique_ptr member rules out
// copying. The object therefore stays where it was built, which the callbacks rely on, as they
// hold its `this`.
TRelatorioPedido::~TRelatorioPedido() = default;

// The constructor already calls this while setting up the report, so it may use only m_dados,
// which is initialised first.
QString TRelatorioPedido::Titulo() const
{
    return (m_dados.palavraTitulo.isEmpty() ? QStringLiteral("Pedido") : m_dados.palavraTitulo) + QLatin1Char(' ') +
           QString::number(m_dados.venda).rightJustified(4, QLatin1Char('0'));
}

TRLDocumento TRelatorioPedido::Preparar()
{
    return m_rel->Preparar();
}

// ---------------------------------------------------------------------------------------------
// Booklet

TRelatorioCarne::TRelatorioCarne(TDadosCarne dados, bool bobina)
    : m_dados(std::move(dados)), m_bobina(bobina), m_rel(std::make_unique<TRLRelatorio>())
{
    TRLRelatorio& r = *m_rel;
    r.Titulo = QStringLiteral("Carnê");
    if (m_bobina) {
        r.PapelMm = QSizeF(78.5, 297);
        r.AlturaIlimitada = true;
        r.MargemEsquerda = r.MargemDireita = 5;
        r.MargemSuperior = r.MargemInferior = 5;
    } else {
        r.PapelMm = QSizeF(95, 145);
        r.MargemEsquerda = r.MargemDireita = r.MargemSuperior = r.MargemInferior = 5;
    }
    // Here the records drive the report itself rather than a sub-report: one instalment per detail
    // band, again with records from 1 and indexes from 0.
    r.DataRecord = [this](int registro) {
        m_parcela = registro - 1;
        return m_parcela < int(m_dados.parcelas.size());
    };
    r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("rbParcela")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        const double w = m_rel->LarguraDisponivel();
        const TParcelaCarne& p = m_dados.parcelas[size_t(m_parcela)];
        // Each instalment on a page of its own; on the roll one after another.
        b.QuebrarPaginaAntes = !m_bobina && m_parcela > 0;
        // On the page the two stubs and the 12 units between them fill the usable height exactly:
        // with 512 usable, each stub gets 250 and the second starts at 262. The roll has no such
        // height to divide, so its stubs are fixed at 250.
        const double canhoto = m_bobina ? 250 : (m_rel->AlturaUtil() - 12) / 2;
        Canhoto(b, p, 0, w, QStringLiteral("VIA DO CLIENTE"));
        TEscrita e(b);
        e.Linha(canhoto + 6, 0, w, Qt::DashLine);
        Canhoto(b, p, canhoto + 12, w, QStringLiteral("VIA DA LOJA"));
        // The roll adds 12 units after the second stub: 2 x 250 + 24 = 524, with a dashed cut line
        // at 518 to separate this instalment from the next. On the page the break does that job.
        b.Altura = 2 * canhoto + (m_bobina ? 24 : 12);
        if (m_bobina) e.Linha(b.Altura - 6, 0, w, Qt::DashLine);
        return true;
    };
}

TRelatorioCarne::~TRelatorioCarne() = default;

// Draws one stub from y0 down and returns no height. It uses a heading, five rows of `linha` and a
// last box of `linha` + `rotulo`; that sum must stay within the height the caller reserves, or the
// first copy runs into the cut line and the second.
void TRelatorioCarne::Canhoto(TRLBanda& b, const TParcelaCarne& p, double y0, double w, const QString& via) const
{
    TEscrita e(b);
    const double pt = 7;
    const double rotulo = alturaDe(fonte(6));
    const double valor = alturaDe(fonte(pt, true));
    // Caption and value stacked, plus 4: one unit above the caption and three below the value.
    const double linha = rotulo + valor + 4;
    double y = y0;
    e.Texto(m_dados.empresa.fantasia, 0, y, w * 0.65, 9, true);
    e.Texto(via, w * 0.65, y + 2, w * 0.35, 6, false, Qt::AlignRight);
    y += alturaDe(fonte(9, true)) + 2;
    // Boxes of two columns: caption above, value below.
    auto campo = [&](const QString& nome, const QString& texto, double x, double yy, double largura) {
        e.Caixa(x, yy, largura, linha);
        e.Texto(nome, x + 2, yy + 1, largura - 4, 6);
        e.Texto(texto, x + 2, yy + 1 + rotulo, largura - 4, pt, true);
    };
    // The right column is w - meio wide rather than meio, so both columns always add up to the
    // full width.
    const double meio = w / 2;
    campo(QStringLiteral("Documento"), p.documento, 0, y, meio);
    campo(QStringLiteral("Emissão"), data(p.emissao), meio, y, w - meio);
    y += linha;
    campo(QStringLiteral("Vencimento"), data(p.vencimento), 0, y, meio);
    campo(QStringLiteral("Valor Parcela"), br(p.valor), meio, y, w - meio);
    y += linha;
    // Interest and discount share one box as a net amount: interest 5 and discount 2 give 3, the
    // reverse gives -3. Equal amounts cancel out and leave the box empty, as do two zeros.
    const Currency ajuste = p.juros - p.desconto;
    campo(QStringLiteral("Juros/Desconto "), ajuste == Currency() ? QString() : br(ajuste), 0, y, meio);
    // An instalment with nothing received shows an empty box, not a zero.
    campo(QStringLiteral("Valor Pago"), p.recebido > Currency() ? br(p.recebido) : QString(), meio, y, w - meio);
    y += linha;
    campo(QStringLiteral("Vendedor"), p.vendedor, 0, y, w);
    y += linha;
    campo(QStringLiteral("Cliente"), m_dados.cliente, 0, y, w);
    y += linha;
    // This box is one caption taller than a row. The note starts below the caption and is linha -
    // 2 high, so it ends one unit above the bottom border.
    e.Caixa(0, y, w, linha + rotulo);
    e.Texto(QStringLiteral("Observações"), 2, y + 1, w - 4, 6);
    // Added directly instead of through TEscrita::Memo, which would set the height from the text;
    // here the height stays that of the box.
    TRLMemo& obs = b.Adicionar<TRLMemo>();
    obs.Texto = m_dados.empresa.obsCarne;
    obs.Fonte = fonte(6);
    obs.DefinirGeometria(2, y + 1 + rotulo, w - 4, linha - 2);
}

TRLDocumento TRelatorioCarne::Preparar()
{
    return m_rel->Preparar();
}

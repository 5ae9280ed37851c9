/*
 * Turns the gathered data of a period into a printable report, a PDF or a semicolon-separated
 * file. For the printed forms, linhas flattens the data into one sequence of typed rows, and
 * montar builds a report whose single detail band is restyled for each row from that sequence.
 * Preparar runs the report and GravarPDF exports its pages. Csv takes a separate path straight
 * from the data, so a change to the parts or columns has to be made both there and in linhas. The
 * grand total in both outputs comes from TotalGeral.
 */
#include "backoffice/nfce/RelListaNFCe.h"

#include "backoffice/nfce/GestaoNFCe.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>

#include <array>
#include <memory>

// Adds up the receipt rows, not the status or tax summaries, so the grand total follows Detalhe
// even when those lists are grouped differently. It is summed again on each call.
Currency TDadosRelListaNFCe::TotalGeral() const
{
    Currency t;
    for (const TDetalheRelNFCe& d : Detalhe) t += d.Total;
    return t;
}

namespace uRelListaNFCe {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// One line of the report's flow: a part's title, its column titles, a row or a total.
enum class TTipoLinha { Secao, Colunas, Linha, Total, Espaco };

// One column's place on the page. The set is chosen by TLinhaRel::tabela and the column by the
// cell's position in the row.
struct TColuna
{
    double x, largura;
    Qt::Alignment alinhamento;
};

// A row carries text that is already formatted. Its cells match the columns of kTabelas[tabela] by
// position, so an empty string is needed to skip a column, as the total rows do.
struct TLinhaRel
{
    TTipoLinha tipo;
    int tabela = 0; // which column set
    QStringList celulas;
};

// The column sets (x and width in layout pixels of the printable width, 718 px on A4 with 10 mm
// margins).
const std::array<std::vector<TColuna>, 3> kTabelas{{
    // Totals by status and day: status, day, total.
    {{0, 250, Qt::AlignLeft}, {260, 150, Qt::AlignLeft}, {500, 210, Qt::AlignRight}},
    // Receipts: number, day, key, protocol, status, total.
    {{0, 60, Qt::AlignRight},
     {70, 72, Qt::AlignLeft},
     {148, 300, Qt::AlignLeft},
     {452, 100, Qt::AlignLeft},
     {556, 82, Qt::AlignLeft},
     {640, 78, Qt::AlignRight}},
    // Totals by CST/CSOSN: CST, CSOSN, total.
    {{0, 120, Qt::AlignLeft}, {130, 120, Qt::AlignLeft}, {500, 210, Qt::AlignRight}},
}};
// Must equal the size of the widest set in kTabelas, now the six receipt columns. The detail band
// gets this many labels, and a column beyond it would never be drawn.
constexpr int kMaxColunas = 6;

// Builds the rows in print order, and that order is the order on paper. Empty lists still yield
// their titles and totals, so a period without receipts prints a complete report.
QVector<TLinhaRel> linhas(const TDadosRelListaNFCe& d)
{
    QVector<TLinhaRel> r;
    // Totals by status and day, a subtotal after each status.
    r.push_back({TTipoLinha::Secao, 0, {QStringLiteral("Totais por situação e dia")}});
    r.push_back({TTipoLinha::Colunas, 0, {QStringLiteral("Situação"), QStringLiteral("Data"), QStringLiteral("Total")}});
    for (int i = 0; i < d.Resumo.size(); ++i) {
        const TResumoRelNFCe& x = d.Resumo[i];
        r.push_back({TTipoLinha::Linha, 0, {x.VirtualSituacao.isEmpty() ? x.Situacao : x.VirtualSituacao,
                                            x.DataEmissao.toString(kFormatoData), Moeda(x.Total)}});
        // A status ends at the last row or where the next row has another Situacao. With T 10,00,
        // T 5,00 and C 3,00, subtotals follow the second row (15,00) and the third (3,00). This
        // relies on rows of one status being adjacent: the inner loop sums the whole list, so a
        // status split in two groups would get its full subtotal twice.
        if (i + 1 == d.Resumo.size() || d.Resumo[i + 1].Situacao != x.Situacao) {
            Currency sub;
            for (const TResumoRelNFCe& y : d.Resumo)
                if (y.Situacao == x.Situacao) sub += y.Total;
            r.push_back({TTipoLinha::Total, 0,
                         {QStringLiteral("Total ") + (x.VirtualSituacao.isEmpty() ? x.Situacao : x.VirtualSituacao),
                          QString(), Moeda(sub)}});
        }
    }
    if (d.Resumo.isEmpty()) r.push_back({TTipoLinha::Linha, 0, {QStringLiteral("Nenhuma NFC-e no período.")}});
    r.push_back({TTipoLinha::Espaco, 0, {}});

    r.push_back({TTipoLinha::Secao, 1, {QStringLiteral("NFC-e do período")}});
    r.push_back({TTipoLinha::Colunas, 1,
                 {QStringLiteral("Número"), QStringLiteral("Emissão"), QStringLiteral("Chave"),
                  QStringLiteral("Protocolo"), QStringLiteral("Situação"), QStringLiteral("Total")}});
    for (const TDetalheRelNFCe& x : d.Detalhe)
        r.push_back({TTipoLinha::Linha, 1,
                     {QString::number(x.Numero), x.DataEmissao.toString(kFormatoData), x.Chave, x.Protocolo,
                      x.VirtualSituacao, Moeda(x.Total)}});
    // The count goes in the third cell because the key column, 300 px wide, has room for the text.
    r.push_back({TTipoLinha::Total, 1,
                 {QString(), QString(), QStringLiteral("Quantidade: %1").arg(d.Detalhe.size()), QString(), QString(),
                  Moeda(d.TotalGeral())}});
    r.push_back({TTipoLinha::Espaco, 0, {}});

    r.push_back({TTipoLinha::Secao, 2, {QStringLiteral("Totais por CST / CSOSN")}});
    r.push_back({TTipoLinha::Colunas, 2, {QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("Total")}});
    // The tax total is summed from its own rows and is independent of TotalGeral, which comes from
    // the receipts.
    Currency trib;
    for (const TTributacaoRelNFCe& x : d.Tributacao) {
        trib += x.Total;
        r.push_back({TTipoLinha::Linha, 2, {x.Cst, x.Csosn, Moeda(x.Total)}});
    }
    r.push_back({TTipoLinha::Total, 2, {QStringLiteral("Total"), QString(), Moeda(trib)}});
    r.push_back({TTipoLinha::Espaco, 0, {}});
    // Uses the section type for its larger bold font, but with three cells, so it is laid out on
    // the columns of set 0 and the amount lines up under the status totals.
    r.push_back({TTipoLinha::Secao, 0, {QStringLiteral("TOTAL GERAL"), QString(), Moeda(d.TotalGeral())}});
    return r;
}

// Joins the filled parts with " - ", for example "Rua A, 10 - Centro - Cidade/UF - CEP 00000-000".
// Blank parts are dropped so no separator is left dangling; the test for "/" covers a state made
// only of spaces.
QString endereco(const TEmpresaRelNFCe& e)
{
    QStringList partes;
    QString rua = e.Endereco;
    if (!e.Numero.isEmpty()) rua += QStringLiteral(", ") + e.Numero;
    if (!e.Complemento.isEmpty()) rua += QStringLiteral(" ") + e.Complemento;
    for (const QString& p : {rua, e.Bairro, e.Cidade + (e.Uf.isEmpty() ? QString() : QStringLiteral("/") + e.Uf),
                             e.Cep.isEmpty() ? QString() : QStringLiteral("CEP ") + e.Cep})
        if (!p.trimmed().isEmpty() && p.trimmed() != QLatin1String("/")) partes << p.trimmed();
    return partes.join(QStringLiteral(" - "));
}

// Adds a label to the band and returns a reference to it, so the caller can set further
// properties, as montar does with Paginacao. Vertical centring is always added to the given
// alignment.
TRLRotulo& rotulo(TRLBanda& b, const QString& nome, double x, double y, double w, double h, const QString& texto,
                  double tamanho = 8, bool negrito = false, Qt::Alignment al = Qt::AlignLeft)
{
    TRLRotulo& r = b.Adicionar<TRLRotulo>(nome);
    r.DefinirGeometria(x, y, w, h);
    r.Texto = texto;
    r.Fonte.Tamanho = tamanho;
    r.Fonte.Negrito = negrito;
    r.Alinhamento = al | Qt::AlignVCenter;
    return r;
}

// The report and what its bands read while it is prepared.
struct TMontagem
{
    TRLRelatorio rel;
    QVector<TLinhaRel> fluxo;
    int atual = -1;
};

// Builds the report on the heap because its callbacks keep a raw pointer to the TMontagem.
// Returning the unique_ptr moves ownership without moving the object, so that pointer stays valid;
// returning the struct by value would break it.
std::unique_ptr<TMontagem> montar(const TDadosRelListaNFCe& d)
{
    auto m = std::make_unique<TMontagem>();
    m->fluxo = linhas(d);
    TRLRelatorio& rel = m->rel;
    rel.Titulo = QStringLiteral("Relação de NFC-e");
    rel.Opcoes.TituloVisualizacao = QStringLiteral("Relação de NFC-e");
    const TEmpresaRelNFCe& e = d.Empresa;

    TRLBanda& cab = rel.AdicionarBanda(TRLTipoBanda::Cabecalho, QStringLiteral("rbCabecalho"));
    cab.Altura = 92;
    rotulo(cab, QStringLiteral("lblEmpresa"), 0, 0, 560, 18, e.Razao.isEmpty() ? e.Fantasia : e.Razao, 11, true);
    rotulo(cab, QStringLiteral("lblPagina"), 560, 0, 158, 18, QStringLiteral("Página {PAGINA} de {ULTIMA}"), 8, false,
           Qt::AlignRight)
        .Paginacao = true;
    QString doc = QStringLiteral("CNPJ: ") + e.Cnpj;
    if (!e.Ie.isEmpty()) doc += QStringLiteral("   IE: ") + e.Ie;
    if (!e.Fantasia.isEmpty() && e.Fantasia != e.Razao) doc = e.Fantasia + QStringLiteral("   ") + doc;
    rotulo(cab, QStringLiteral("lblDocumento"), 0, 18, 718, 14, doc);
    rotulo(cab, QStringLiteral("lblEndereco"), 0, 32, 718, 14, endereco(e));
    QStringList contato;
    if (!e.Fone.isEmpty()) contato << QStringLiteral("Fone: ") + e.Fone;
    if (!e.Email.isEmpty()) contato << QStringLiteral("E-mail: ") + e.Email;
    rotulo(cab, QStringLiteral("lblContato"), 0, 46, 718, 14, contato.join(QStringLiteral("   ")));
    rotulo(cab, QStringLiteral("lblTitulo"), 0, 62, 420, 20, QStringLiteral("RELAÇÃO DE NFC-e"), 12, true);
    rotulo(cab, QStringLiteral("lblPeriodo"), 420, 62, 298, 20,
           QStringLiteral("Período: %1 a %2").arg(d.Inicio.toString(kFormatoData), d.Fim.toString(kFormatoData)), 9,
           true, Qt::AlignRight);
    rotulo(cab, QStringLiteral("lblSubtitulo"), 0, 78, 718, 12, d.Subtitulo, 7);
    TRLDesenho& linha = cab.Adicionar<TRLDesenho>(QStringLiteral("drwCabecalho"));
    linha.DefinirGeometria(0, 90, 718, 2);
    linha.Tipo = TRLDesenho::Forma::LinhaHorizontal;

    TRLBanda& det = rel.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("rbDetalhe"));
    det.Altura = 15;
    det.CrescerAuto = false;
    // The labels are created once with a dummy geometry and reshaped for each row. BeforePrint
    // finds them by these names, so both places must build the name the same way.
    for (int c = 0; c < kMaxColunas; ++c) rotulo(det, QStringLiteral("lblCelula%1").arg(c), 0, 0, 10, 15, QString());
    TRLDesenho& sep = det.Adicionar<TRLDesenho>(QStringLiteral("drwSeparador"));
    sep.DefinirGeometria(0, 13, 718, 1);
    sep.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    sep.Espessura = 0.5;
    TMontagem* mm = m.get();
    // Record numbers count from 1 and the rows from 0: record 1 selects fluxo[0]. With 40 rows,
    // record 41 returns false and ends the data. BeforePrint reads the index stored here, so this
    // has to run before each band is printed.
    rel.DataRecord = [mm](int registro) {
        mm->atual = registro - 1;
        return registro <= mm->fluxo.size();
    };
    det.BeforePrint = [mm](TRLBanda& b) {
        const TLinhaRel& l = mm->fluxo[mm->atual];
        const std::vector<TColuna>& cols = kTabelas[size_t(l.tabela)];
        const bool secao = l.tipo == TTipoLinha::Secao;
        // The height comes first because the cell heights and the separator's position below are
        // computed from it.
        b.Altura = secao ? 20 : (l.tipo == TTipoLinha::Espaco ? 8 : 14);
        for (int c = 0; c < kMaxColunas; ++c) {
            auto* r = b.Buscar<TRLRotulo>(QStringLiteral("lblCelula%1").arg(c));
            // A cell is shown when both the column set and the row have it. Labels keep their
            // state from the previous row, so the unused ones must be hidden explicitly or old
            // text would print again.
            const bool usa = c < int(cols.size()) && c < l.celulas.size();
            r->Visivel = usa;
            if (!usa) continue;
            // A lone text (a title, "no receipts") runs across the line.
            const bool sozinha = l.celulas.size() == 1;
            r->DefinirGeometria(cols[size_t(c)].x, 0, sozinha ? 718 : cols[size_t(c)].largura, b.Altura - 1);
            r->Texto = l.celulas[c];
            r->Alinhamento = (sozinha ? Qt::AlignLeft : cols[size_t(c)].alinhamento) | Qt::AlignVCenter;
            // The access key column of the receipts uses size 7 so the long key fits its 300 px.
            r->Fonte.Tamanho = secao ? 10 : (l.tabela == 1 && c == 2 ? 7 : 8);
            r->Fonte.Negrito = l.tipo != TTipoLinha::Linha;
        }
        auto* s = b.Buscar<TRLDesenho>(QStringLiteral("drwSeparador"));
        s->Visivel = l.tipo == TTipoLinha::Colunas || secao;
        // The line sits 2 px above the band's bottom edge: at 18 for a section title and at 12 for
        // column titles.
        s->Topo = b.Altura - 2;
        return true;
    };

    TRLBanda& rod = rel.AdicionarBanda(TRLTipoBanda::Rodape, QStringLiteral("rbRodape"));
    rod.Altura = 16;
    rotulo(rod, QStringLiteral("lblEmitido"), 0, 2, 718, 12,
           QStringLiteral("Valor de cada NFC-e: soma do total dos itens."), 7);
    return m;
}

// Quotes a field only when it holds a separator, a quote or a line break. Inner quotes are doubled
// before the outer ones are added, so a;"b" becomes "a;""b""".
QString campoCsv(const QString& v)
{
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')) &&
        !v.contains(QLatin1Char('\r')))
        return v;
    QString t = v;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

// Handles the letter O here and leaves the other letters to the list filter's own texts, so the
// two agree on them.
QString TextoSituacao(const QString& letra)
{
    const QString l = letra.trimmed();
    if (l == QLatin1String("O")) return QStringLiteral("OFF LINE");
    return uFiltroNFCe::TextoSituacao(l);
}

QString Moeda(Currency v)
{
    // Two places, "." between thousands and "," before the cents.
    QString t = v.toString(2);
    // The sign is taken off before grouping, since it would count as a digit: "-123" would become
    // "-.123".
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    const int ponto = int(t.indexOf(QLatin1Char('.')));
    QString inteiro = ponto >= 0 ? t.left(ponto) : t;
    const QString centavos = ponto >= 0 ? t.mid(ponto + 1) : QStringLiteral("00");
    // Inserts from the right so earlier positions stay valid. For "1234567" the dots go in at 4
    // and then at 1, giving "1.234.567"; three digits or fewer get none.
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + centavos;
}

// The TMontagem has to live until rel.Preparar() returns, because the callbacks read its rows
// during that call.
TRLDocumento Preparar(const TDadosRelListaNFCe& d)
{
    std::unique_ptr<TMontagem> m = montar(d);
    return m->rel.Preparar();
}

void GravarPDF(const TDadosRelListaNFCe& d, const QString& arquivo)
{
    TRLFiltroPDF filtro;
    filtro.FileName = arquivo;
    filtro.Info.Titulo = QStringLiteral("Relação de NFC-e");
    filtro.Exportar(Preparar(d));
}

// Writes the four parts with a blank line between them. Unlike the printed report it has no
// subtotals by status and no receipt count, so a spreadsheet can sum a column without counting
// amounts twice.
QByteArray Csv(const TDadosRelListaNFCe& d)
{
    QStringList l;
    const auto linha = [&l](const QStringList& campos) {
        QStringList c;
        for (const QString& v : campos) c << campoCsv(v);
        l << c.join(QLatin1Char(';'));
    };
    // Amounts without thousands separators, so spreadsheets read them as numbers.
    const auto valor = [](Currency v) { return v.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')); };
    linha({QStringLiteral("Relação de NFC-e"), d.Empresa.Razao, d.Empresa.Cnpj,
           d.Inicio.toString(kFormatoData) + QStringLiteral(" a ") + d.Fim.toString(kFormatoData)});
    l << QString();
    linha({QStringLiteral("Totais por situação e dia")});
    linha({QStringLiteral("Situação"), QStringLiteral("Data"), QStringLiteral("Total")});
    for (const TResumoRelNFCe& x : d.Resumo)
        linha({x.VirtualSituacao.isEmpty() ? x.Situacao : x.VirtualSituacao, x.DataEmissao.toString(kFormatoData),
               valor(x.Total)});
    l << QString();
    linha({QStringLiteral("NFC-e do período")});
    linha({QStringLiteral("Número"), QStringLiteral("Emissão"), QStringLiteral("Chave"), QStringLiteral("Protocolo"),
           QStringLiteral("Situação"), QStringLiteral("Total")});
    for (const TDetalheRelNFCe& x : d.Detalhe)
        linha({QString::number(x.Numero), x.DataEmissao.toString(kFormatoData), x.Chave, x.Protocolo,
               x.VirtualSituacao, valor(x.Total)});
    l << QString();
    linha({QStringLiteral("Totais por CST / CSOSN")});
    linha({QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("Total")});
    for (const TTributacaoRelNFCe& x : d.Tributacao) linha({x.Cst, x.Csosn, valor(x.Total)});
    l << QString();
    linha({QStringLiteral("Total geral"), QString(), valor(d.TotalGeral())});
    // The byte-order mark lets spreadsheet programs recognise UTF-8 and show the accents. Lines
    // end in CR LF, the last one included.
    return QByteArray("\xEF\xBB\xBF") + l.join(QStringLiteral("\r\n")).toUtf8() + QByteArray("\r\n");
}

void GravarCsv(const TDadosRelListaNFCe& d, const QString& arquivo)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file as it was. The tests run in order and stop at the first
    // failure, whose reason goes into the exception.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Csv(d)) < 0 || !f.commit())
        throw ENFCeGestao(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()));
}

} // namespace uRelListaNFCe

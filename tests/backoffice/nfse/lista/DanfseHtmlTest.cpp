// The DANFSE of flat-tag answers: the page (escaping, stamp, QR read back by a QR reader, Code
// 128-C symbols and drawing, formatting) and the receipt's lines.
#include "backoffice/nfse/DanfseHtml.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressaoTestUtil.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Fifty digits, an even count, which Code 128-C needs because each symbol encodes two digits.
// Tests cut it to 49 to get a key that cannot be drawn.
const QString kChave = QStringLiteral("35503082211444777000161000000000000126120000001234");

// Builds a provider answer with two services whose figures the page tests rely on: 1.000,00 at 2%
// with nothing withheld, and 500,00 at 3% with 15,00 withheld. The link and the taker's name hold
// encoded characters to exercise decoding and escaping. The two-argument arg() replaces both
// markers in one pass, so a percent marker inside `extra` would stay as it is.
QString notaPlana(const QString& extra = {})
{
    return QStringLiteral("<retorno><numero_nfse>1234</numero_nfse><serie_nfse>E</serie_nfse>"
                          "<situacao_descricao_nfse>Emitida</situacao_descricao_nfse>"
                          "<cod_verificador_autenticidade>ABCD1234EFGH</cod_verificador_autenticidade>"
                          "<chave_acesso_nfse_nacional>%1</chave_acesso_nfse_nacional>"
                          "<link_nfse>https://nfse.exemplo.gov.br/valida?c=1&amp;d=2</link_nfse>"
                          "<data_nfse>28/12/2026</data_nfse><hora_nfse>10:15:30</hora_nfse><data_fato>27/12/2026</data_fato>"
                          "<valor_total>1.500,00</valor_total><valor_ir>15,00</valor_ir><valor_pis>9,75</valor_pis>"
                          "<valor_cofins>45,00</valor_cofins><valor_desconto>0,00</valor_desconto>"
                          "<pTotTribSN>6,00</pTotTribSN><tipo_pagamento>2</tipo_pagamento>"
                          "<codigo_local_prestacao_servico>4205407</codigo_local_prestacao_servico>"
                          "<cidade>4205407</cidade>%2"
                          "<tomador><nome_razao_social>MARIA &lt;b&gt;SOUZA&lt;/b&gt;</nome_razao_social>"
                          "<cpfcnpj>12345678909</cpfcnpj><logradouro>RUA A</logradouro><numero_residencia>10</numero_residencia>"
                          "<complemento></complemento><bairro>CENTRO</bairro><cep>88000000</cep><estado>SC</estado>"
                          "<pais>Brasil</pais><ddd_fone_comercial>48</ddd_fone_comercial><fone_comercial>999998888</fone_comercial>"
                          "<email></email></tomador>"
                          "<itens><lista><codigo_item_lista_servico>1401</codigo_item_lista_servico>"
                          "<aliquota_item_lista_servico>2,00</aliquota_item_lista_servico>"
                          "<situacao_tributaria>0</situacao_tributaria><unidade_quantidade>1</unidade_quantidade>"
                          "<unidade_valor_unitario>1.000,00</unidade_valor_unitario><valor_tributavel>1.000,00</valor_tributavel>"
                          "<valor_issrf>0,00</valor_issrf><descritivo>TROCA DE TELA</descritivo></lista>"
                          "<lista><codigo_item_lista_servico>1402</codigo_item_lista_servico>"
                          "<aliquota_item_lista_servico>3,00</aliquota_item_lista_servico>"
                          "<situacao_tributaria>9</situacao_tributaria><unidade_quantidade>2</unidade_quantidade>"
                          "<unidade_valor_unitario>250,00</unidade_valor_unitario><valor_tributavel>500,00</valor_tributavel>"
                          "<valor_issrf>15,00</valor_issrf><descritivo>LIMPEZA</descritivo></lista></itens></retorno>")
        .arg(kChave, extra);
}

// Builds the database row that goes with the answer. It differs from the XML on purpose-relevant
// points, with series "1" against "E", a date without a time and a plain customer name, so a test
// can tell which source a printed value came from.
TLinhaNFSe linha(const QString& situacao, const QString& xml)
{
    TLinhaNFSe l;
    l.codigo = 9;
    l.numeroRps = 77;
    l.serieRps = QStringLiteral("1");
    l.numeroNfse = QStringLiteral("1234");
    l.dataEmissao = QDateTime(QDate(2026, 12, 28), QTime(0, 0));
    l.valorServicos = Currency::fromInt(1500);
    // Parsing gives a result that must be dereferenced, which holds here because the literal is a
    // valid number. The value matches the two services: 20,00 plus 15,00.
    l.valorIss = *Currency::parse(QStringLiteral("35"));
    l.situacao = situacao;
    l.xml = xml;
    l.cliente = QStringLiteral("MARIA SOUZA");
    return l;
}

// Mixes forms the output has to normalise or escape: a raw "&" in the name, a state in small
// letters and a postal code with just its dash.
TEmpresaDanfse empresa()
{
    return {{"RAZAO", "OFICINA & CIA LTDA"}, {"FANTASIA", "OFICINA"}, {"CNPJ", "11.444.777/0001-61"}, {"IM", "998877"},
            {"IE", "ISENTO"}, {"ENDERECO", "RUA B"}, {"NUMERO", "20"}, {"BAIRRO", "CENTRO"}, {"CEP", "88000-100"},
            {"CIDADE", "Florianopolis"}, {"UF", "sc"}, {"FONE", "(48) 3333-4444"}};
}

// The squares of an SVG drawn as a picture, `escala` pixels per unit of the view box.
QImage desenhar(const QString& svg, int escala)
{
    const QRegularExpression vb(QStringLiteral("viewBox=\"0 0 (\\d+) (\\d+)\""));
    const auto m = vb.match(svg);
    // A drawing without a view box, such as the empty text returned for bad input, gives a null
    // image, which no reader can decode.
    if (!m.hasMatch()) return {};
    QImage img(m.captured(1).toInt() * escala, m.captured(2).toInt() * escala, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the white ground must be painted before the bars; it
    // also supplies the blank margin a reader needs.
    img.fill(Qt::white);
    QPainter p(&img);
    // Matches black rectangles written with exactly this attribute order and whole-number
    // coordinates. Rectangles of another colour are skipped, and a change in how the SVG is
    // written would leave the picture blank and make the reading tests fail.
    const QRegularExpression r(
        QStringLiteral("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\" fill=\"#000\"/>"));
    for (auto it = r.globalMatch(svg); it.hasNext();) {
        const auto q = it.next();
        p.fillRect(q.captured(1).toInt() * escala, q.captured(2).toInt() * escala, q.captured(3).toInt() * escala,
                   q.captured(4).toInt() * escala, Qt::black);
    }
    return img;
}

} // namespace

TEST(DanfseHtml, Code128CSimbolosEDesenho)
{
    // Each list is start symbol 105, the digit pairs, the check symbol and stop symbol 106. For
    // 12345678 the sum is 105 + 1x12 + 2x34 + 3x56 + 4x78 = 665, and 665 mod 103 is 47. An odd
    // count, a letter or an empty text gives an empty list instead of a partial code.
    struct Caso
    {
        const char* digitos;
        QVector<int> simbolos;
    };
    // Check symbol = (105 + sum of position x value) mod 103.
    const Caso casos[] = {
        {"12345678", {105, 12, 34, 56, 78, 47, 106}},
        {"00", {105, 0, 2, 106}},
        {"99", {105, 99, 101, 106}},
        {"0102", {105, 1, 2, 7, 106}},
        {"123", {}},
        {"12a4", {}},
        {"", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(TDanfseHtml::SimbolosCode128C(QLatin1String(c.digitos)), c.simbolos) << c.digitos;

    // 25 data symbols of 11 modules, start, check and the stop of 13, and 10 blank modules each side.
    const QString svg = TDanfseHtml::Code128Svg(kChave);
    // The width adds up to 27 x 11 + 13 + 20 = 330 units. The page test looks for the same 330 to
    // know that the key's barcode is there.
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"560\" height=\"38\" viewBox=\"0 0 %1 100\"").arg(27 * 11 + 13 + 20)));
    // Lets the 330 by 100 drawing stretch to 560 by 38. With the default ratio rule it would
    // shrink to fit the height and the bars would become too narrow.
    EXPECT_TRUE(svg.contains(QStringLiteral("preserveAspectRatio=\"none\"")));
    // With 49 digits the last one has no pair, so nothing is drawn.
    EXPECT_TRUE(TDanfseHtml::Code128Svg(kChave.left(49)).isEmpty());
    // A barcode reader reads the drawing back as the key.
    const QString lido = testimpressao::lerQRCode(desenhar(svg, 3));
    EXPECT_EQ(lido, kChave);
}

TEST(DanfseHtml, QrSvgLidoPorUmLeitor)
{
    const QString texto = QStringLiteral("https://nfse.exemplo.gov.br/valida?c=1&d=2");
    const QString svg = TDanfseHtml::QrSvg(texto, 96);
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\"")));
    // Reading the picture back checks the whole chain, including that the "&" went in as the plain
    // character and not as its encoded form. The scale of 8 gives each square enough pixels for
    // the reader.
    EXPECT_EQ(testimpressao::lerQRCode(desenhar(svg, 8)), texto);
    // An empty text gives no drawing, so the caller has nothing to place on the page.
    EXPECT_TRUE(TDanfseHtml::QrSvg({}, 96).isEmpty());
}

TEST(DanfseHtml, Formatos)
{
    // The number of digits picks the mask: 14 for a CNPJ, 11 for a CPF. Another length comes back
    // unchanged rather than forced into a mask.
    EXPECT_EQ(TDanfseHtml::FormatarDocumento("11444777000161"), "11.444.777/0001-61");
    EXPECT_EQ(TDanfseHtml::FormatarDocumento("12345678909"), "123.456.789-09");
    EXPECT_EQ(TDanfseHtml::FormatarDocumento("1234"), "1234");
    EXPECT_EQ(TDanfseHtml::FormatarCep("88000100"), "88.000-100");
    // Eleven digits split as 2, 5 and 4, and ten as 2, 4 and 4. Nine digits carry no area code, so
    // they are returned as they came.
    EXPECT_EQ(TDanfseHtml::FormatarFone("48999998888"), "(48) 99999-8888");
    EXPECT_EQ(TDanfseHtml::FormatarFone("4833334444"), "(48) 3333-4444");
    EXPECT_EQ(TDanfseHtml::FormatarFone("999998888"), "999998888");
    // The state is found whatever its letter case, and an unknown one is returned as given.
    EXPECT_EQ(TDanfseHtml::NomeEstado("sc"), "Santa Catarina");
    EXPECT_EQ(TDanfseHtml::NomeEstado("TO"), "Tocantins");
    EXPECT_EQ(TDanfseHtml::NomeEstado("XX"), "XX");
    EXPECT_EQ(TDanfseHtml::SituacaoTributaria("7"), "IMU");
    // A code with no name is shown as the code itself, so the printed page still tells what the
    // answer held.
    EXPECT_EQ(TDanfseHtml::SituacaoTributaria("5"), "5");
    // The dot separates thousands and the comma decimals, so "1.234,56" is 1234.56. Text that is
    // not a number gives the default amount and no error.
    EXPECT_EQ(TDanfseHtml::Valor("1.234,56").toString(2), "1234.56");
    EXPECT_EQ(TDanfseHtml::Valor("abc"), Currency());
    // The content is trimmed and its entities decoded, so whoever puts it into HTML must escape it
    // again. A tag that is never closed counts as empty.
    EXPECT_EQ(TDanfseHtml::Tag("<a>  x &amp; y </a>", "a"), "x & y");
    EXPECT_EQ(TDanfseHtml::Tag("<a>x", "a"), "");
    EXPECT_EQ(TDanfseHtml::Servicos(notaPlana()).size(), 2);
}

TEST(DanfseHtml, PaginaAutorizadaECancelada)
{
    // An authorised note with the full key; the same data is later turned into a cancelled one to
    // compare the two pages.
    const QString p = TDanfseHtml::Pagina(linha("2", notaPlana()), empresa());
    EXPECT_TRUE(p.contains(QStringLiteral("<style id=\"pg\">@page{size:A4;margin:10mm}</style>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<title>DANFSE 1234</title>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Imprimir 80mm (t&eacute;rmica)")));
    EXPECT_FALSE(p.contains(QStringLiteral("*** NOTA FISCAL CANCELADA ***")));
    // Values escaped: the taker's name as text, the issuer's "&".
    EXPECT_TRUE(p.contains(QStringLiteral("MARIA &lt;b&gt;SOUZA&lt;/b&gt;")));
    // The counterpart of the check above: the name's markup must not reach the page as a live tag.
    EXPECT_FALSE(p.contains(QStringLiteral("<b>SOUZA")));
    EXPECT_TRUE(p.contains(QStringLiteral("OFICINA &amp; CIA LTDA - OFICINA")));
    EXPECT_TRUE(p.contains(QStringLiteral("CNPJ: 11.444.777/0001-61")));
    EXPECT_TRUE(p.contains(QStringLiteral("CEP: 88.000-100 - Bairro: CENTRO")));
    // City and state are printed in capitals, and the state's name is looked up from the company's
    // "sc".
    EXPECT_TRUE(p.contains(QStringLiteral("Munic&iacute;pio: FLORIANOPOLIS - SANTA CATARINA")));
    EXPECT_TRUE(p.contains(QStringLiteral("Telefone: (48) 3333-4444")));
    EXPECT_TRUE(p.contains(QStringLiteral("ESTADO DE SANTA CATARINA")));
    // The verification code is split into groups of four for reading aloud or typing. On the next
    // line the time loses its seconds.
    EXPECT_TRUE(p.contains(QStringLiteral("ABCD 1234 EFGH")));
    EXPECT_TRUE(p.contains(QStringLiteral("28/12/2026, 10:15")));
    EXPECT_TRUE(p.contains(QStringLiteral("viewBox=\"0 0 330 100\"")));  // the key's barcode
    EXPECT_TRUE(p.contains(QStringLiteral("href=\"https://nfse.exemplo.gov.br/valida?c=1&amp;d=2\"")));
    // The taker's area code and number are joined by a space without the mask used for the
    // company's telephone.
    EXPECT_TRUE(p.contains(QStringLiteral("48 999998888")));
    // The answer has the email tag but leaves it empty, which prints as not informed instead of an
    // empty cell.
    EXPECT_TRUE(p.contains(QStringLiteral("<div class=\"rot\">Email</div><div class=\"val\">Não informado</div>")));
    // Services: ISS = taxable x rate; the tax situation by name; the descriptions joined.
    EXPECT_TRUE(p.contains(QStringLiteral("<td>1401</td><td></td><td>2,00%</td><td>TI</td><td>1</td><td>1.000,00</td>"
                                          "<td>1.000,00</td><td>0,00</td><td>0,00</td><td>20,00</td>")));
    // The second service has tax situation 9, which has no name, so the number itself fills the
    // cell.
    EXPECT_TRUE(p.contains(QStringLiteral("<td>9</td>")));
    EXPECT_TRUE(p.contains(QStringLiteral("TROCA DE TELA; LIMPEZA")));
    // Each service also has a compact form, with the ISS worked out from its own rate: 500,00 x 3%
    // = 15,00.
    EXPECT_TRUE(p.contains(QStringLiteral("<b>LIMPEZA</b><br>2 x 250,00 = R$ 500,00 &middot; ISS R$ 15,00")));
    // Totals: ISS 20 + 15, withheld 15, federal 15 + 9,75 + 45; approximate 6% of 1.500,00.
    EXPECT_TRUE(p.contains(QStringLiteral("<div class=\"rot\">ISSQN</div><div class=\"val\">35,00</div>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<div class=\"rot\">Total Trib. Federais</div><div class=\"val\">69,75</div>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<div class=\"rot\">Trib. aprox. (6,00% Simples)</div><div class=\"val\">90,00</div>")));
    // Net value: 1.500,00 less the 15,00 of withheld ISS and the 69,75 of federal taxes gives
    // 1.415,25. The 20,00 of ISS that is not withheld stays in.
    EXPECT_TRUE(p.contains(QStringLiteral("<div class=\"rot\">Valor Líquido</div><div class=\"val\">R$ 1.415,25</div>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Condição de Pagamento: A Prazo")));
    EXPECT_TRUE(p.contains(QStringLiteral("Legenda do Local de Prestação: 4205407 - Florianopolis")));

    // The cancelled page is tested together with a key one digit short. The barcode then
    // disappears while the 49 digits are still printed as text, so a bad key does not stop the
    // page.
    TLinhaNFSe c = linha("3", notaPlana().replace(kChave, kChave.left(49)));
    c.motivo = QStringLiteral("CANCELADA: servico nao prestado");
    const QString pc = TDanfseHtml::Pagina(c, empresa());
    EXPECT_TRUE(pc.contains(QStringLiteral("*** NOTA FISCAL CANCELADA ***")));
    EXPECT_TRUE(pc.contains(QStringLiteral("background:#c0392b\">Cancelada</span>")));
    EXPECT_FALSE(pc.contains(QStringLiteral("viewBox=\"0 0 330 100\"")));
    EXPECT_TRUE(pc.contains(kChave.left(49)));
    EXPECT_TRUE(pc.contains(QStringLiteral("Outras Informações: CANCELADA: servico nao prestado")));
}

TEST(DanfseHtml, TributosAproximadosEFone)
{
    struct Caso
    {
        const char* tags;
        const char* esperado;
    };
    // Percentages are added and applied to the total: 4,00 + 2,50 = 6,50%, and 6,50% of 1.500,00
    // is 97,50. Amounts are just added, 10,00 + 1,10 = 11,10, and the label then cites the law in
    // place of a rate.
    const Caso casos[] = {
        {"<pTotTribFed>4,00</pTotTribFed><pTotTribMun>2,50</pTotTribMun>", "Trib. aprox. (6,50%)</div><div class=\"val\">97,50"},
        {"<vTotTribFed>10,00</vTotTribFed><vTotTribEst>1,10</vTotTribEst>",
         "Trib. aprox. (Lei 12.741)</div><div class=\"val\">11,10"},
    };
    for (const Caso& c : casos) {
        // The Simples rate is taken out and not merely joined by the new tags, so that each case
        // shows the page one kind of source.
        QString xml = notaPlana().replace(QStringLiteral("<pTotTribSN>6,00</pTotTribSN>"), QLatin1String(c.tags));
        EXPECT_TRUE(TDanfseHtml::Pagina(linha("2", xml), empresa()).contains(QLatin1String(c.esperado))) << c.tags;
    }
    // Number and area code are both turned into zeros, since a provider may fill an empty
    // telephone that way. The page must treat them as no telephone at all.
    QString semFone = notaPlana().replace(QStringLiteral("<fone_comercial>999998888</fone_comercial>"),
                                                QStringLiteral("<fone_comercial>00000</fone_comercial>"));
    const QString p = TDanfseHtml::Pagina(linha("2", semFone.replace(QStringLiteral("<ddd_fone_comercial>48"),
                                                                     QStringLiteral("<ddd_fone_comercial>0"))),
                                          empresa());
    EXPECT_TRUE(p.contains(QStringLiteral("<div class=\"rot\">Telefone</div><div class=\"val\">Não informado</div>")));
}

TEST(DanfseHtml, ReciboLinhas)
{
    TLinhaNFSe l = linha("3", notaPlana());
    // The motive carries a printer command, the paper cut. It has to come out as text, or the
    // printer would cut the receipt in the middle.
    l.motivo = QStringLiteral("CANCELADA: cobranca </corte> indevida");
    l.link = QStringLiteral("https://nfse.exemplo.gov.br/v?x=1");
    TEmpresaDanfse e = empresa();
    // Here the CNPJ arrives without punctuation, while the page test passes it already formatted;
    // both must print in the same form.
    e[QStringLiteral("CNPJ")] = QStringLiteral("11444777000161");
    const QStringList r = TDanfseHtml::Recibo(l, e);
    // The escaped form is asked of the printer's own tag code, so this test does not depend on
    // which characters it uses.
    const QString esc = PosTags::EscaparTexto(QStringLiteral("<"));
    // The full receipt in printing order, compared line by line, separators included. The series
    // and time come from the answer, while the QR code takes the row's link in preference to the
    // one in the XML. The "&" of the company name stays as it is, because these are printer tags
    // and not HTML.
    const QStringList esperado = {
        "</ce>",
        "<n>OFICINA & CIA LTDA</n>",
        "CNPJ: 11.444.777/0001-61  IM: 998877",
        "Florianopolis - sc",
        "</linha_dupla>",
        "<n>DANFSE - Documento Auxiliar da NFS-e</n>",
        "<n>NFS-e n. 1234  Serie E</n>",
        "Emissao: 28/12/2026 10:15",
        "<n>*** NOTA FISCAL CANCELADA ***</n>",
        "<c>CANCELADA: cobranca " + esc + "/corte> indevida</c>",
        "</ae>",
        "</linha_simples>",
        "TOMADOR: MARIA " + esc + "b>SOUZA" + esc + "/b>",
        "CPF/CNPJ: 123.456.789-09",
        "</linha_simples>",
        "<n>SERVICOS</n>",
        "<c>TROCA DE TELA</c>",
        "<c>  1 x 1.000,00 = R$ 1.000,00  (item 1401)</c>",
        "<c>LIMPEZA</c>",
        "<c>  2 x 250,00 = R$ 500,00  (item 1402)</c>",
        "</linha_simples>",
        "<n>TOTAL DOS SERVICOS: R$ 1.500,00</n>",
        "ISS: R$ 35,00",
        "</linha_simples>",
        "Identificador (autenticidade):",
        "<c>ABCD1234EFGH</c>",
        "Chave de Acesso NFS-e Nacional:",
        "<c>" + kChave + "</c>",
        "</linha_simples>",
        "</ce>",
        "<n>Valide pelo QR Code</n>",
        "<qrcode_tipo>2</qrcode_tipo>",
        "<qrcode_largura>4</qrcode_largura>",
        "<qrcode_error>0</qrcode_error>",
        "<qrcode>https://nfse.exemplo.gov.br/v?x=1</qrcode>",
        "<c>Documento auxiliar. A NFS-e vale pelo XML;</c>",
        "<c>o PDF oficial fica no portal do municipio.</c>",
        "</linha_dupla>",
        "</corte>",
    };
    EXPECT_EQ(r, esperado);

    // Without the answer's date the row's issue date; without a link only the centring ends.
    TLinhaNFSe s = linha("2", QStringLiteral("<retorno></retorno>"));
    // With an empty answer the number, series, customer and date all fall back to the row. The
    // date prints without a time, and the services heading is left out when there are no services
    // to list.
    const QStringList rs = TDanfseHtml::Recibo(s, e);
    EXPECT_TRUE(rs.contains(QStringLiteral("Emissao: 28/12/2026")));
    EXPECT_TRUE(rs.contains(QStringLiteral("TOMADOR: MARIA SOUZA")));
    EXPECT_TRUE(rs.contains(QStringLiteral("<n>NFS-e n. 1234  Serie 1</n>")));
    EXPECT_FALSE(rs.contains(QStringLiteral("<n>SERVICOS</n>")));
    EXPECT_FALSE(rs.join('\n').contains(QStringLiteral("<qrcode>")));
}

TEST(DanfseHtml, NomeDoArquivo)
{
    // Slashes and dots are dropped from the number, so "12/../3" becomes 123 and the file stays in
    // the given folder. The time is padded to two digits each, which turns 9:05:07 into 090507.
    EXPECT_EQ(TDanfseHtml::NomeArquivo("/x/Relatorio/html", "12/../3", QDateTime(QDate(2026, 12, 28), QTime(9, 5, 7))),
              "/x/Relatorio/html/DANFSE_123_20261228_090507.html");
}

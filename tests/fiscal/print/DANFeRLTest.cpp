// The DANFE on the band-report layer, looked at from outside: the PDF's text and word boxes
// (pdftotext), its information (pdfinfo), its pages as pdftoppm draws them with the barcodes
// zbarimg reads on them, and one golden page per layout.
#include "common/base/Ambiente.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/print/DANFeRLRetrato.h"
#include "fiscal/print/DANFeRLSimplificado.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "tests/support/ImpressaoTestUtil.h"
#include "tests/support/MensagemExcecao.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The result of parse is dereferenced without a check, so this helper is for literals that are
// known to parse, written with a point before the decimals, such as "10.00".
Currency dec(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Turns a failing call into a plain text value, so a test can compare the whole message with
// EXPECT_EQ. It serves the failing printer, the missing stream and the PDF folder that cannot be
// created.
QString mensagem(const std::function<void()>& f)
{
    return testsupport::MensagemDe(f);
}

// Computes the access key from the note's own fields, so a later change to one of them, the form
// of issue for example, leaves a stored infNFe.ID out of step until this is called again.
QString chaveDe(const TNFe& n)
{
    // The form of issue goes into the key as the enumerator's number plus one, because the key's
    // codes start at 1 while the enumeration starts at 0.
    return FiscDFeUtil::GerarChaveAcesso(n.Ide.cUF, n.Ide.dEmi, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.nNF,
                                         int(n.Ide.tpEmis) + 1, n.Ide.cNF, n.Ide.modelo);
}

// An authorised NF-e of the fixtures, with its key and protocol.
std::unique_ptr<TNFe> autorizada(void (*preencher)(TNFe&) = nfefixtures::NFeICMSSTTransporteDuplicatasIPI)
{
    // The note is filled before the key is taken, because the key is built from the issuer, date,
    // series and number that preencher supplies.
    auto n = nfefixtures::Criar(preencher);
    const QString chave = chaveDe(*n);
    // The stored ID carries the prefix "NFe" before the key. Tests that need the bare key, for a
    // file name or a barcode, strip it with RemoverLiteralChave.
    n->infNFe.ID = QStringLiteral("NFe") + chave;
    // The last digit of the key is its check digit, and it is copied here so that the
    // identification block agrees with the ID.
    n->Ide.cDV = chave.right(1).toInt();
    n->procNFe.cStat = 100;
    n->procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    n->procNFe.nProt = QStringLiteral("135260000123456");
    // A fixed offset of three hours behind UTC keeps this moment independent of the time zone of
    // the machine. The pages are expected to show it as 04/05/2026 10:31:12.
    n->procNFe.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 31, 12), QTimeZone(-3 * 3600));
    return n;
}

// GoogleTest builds a new fixture for each test, so settings changed on danfe do not reach the
// next test. Within one test they persist, which is why the longer tests put a setting back before
// they look at the next rule.
class DANFeRL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver takes the notes from this engine when a print method is called without a
        // note.
        danfe.SetFiscNFe(&motor);
        // The PDF files go into the temporary folder, so the paths that danfe reports are good
        // only while the fixture lives.
        danfe.SetPathPDF(pasta.path());
        danfe.Sistema = QStringLiteral("Fisc - sistema de gestão");
        // The margins are in millimetres. At the layout's 96 dots per inch, 5 mm are 5 * 96 /
        // 25.4, about 18.9 pixels, a figure the scale test works with.
        danfe.MargemSuperior = danfe.MargemInferior = danfe.MargemEsquerda = danfe.MargemDireita = 5;
    }
    NotaFiscal& adicionar(const TNFe& n)
    {
        // The engine makes its own note and fills it from the caller's. The print calls that take
        // no note work on what was added here, in the order of the calls.
        NotaFiscal& nf = motor.NotasFiscais().Add();
        nf.NFe().Assign(n);
        return nf;
    }
    // The PDF of the note (a copy kept in FISC_MANTER_PDF, when set, to look at).
    QString pdf(const TNFe& n)
    {
        // ArquivoPDF reports on the latest job, so it is read straight after this one. With a
        // single note it holds a single path.
        danfe.ImprimirDANFEPDF(&n);
        const QString arq = danfe.ArquivoPDF();
        const QString manter = qEnvironmentVariable("FISC_MANTER_PDF");
        if (!manter.isEmpty()) {
            QDir().mkpath(manter);
            const QString nome = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
            // The counter tells apart the PDFs of one test, as in "Paisagem-1.pdf" and
            // "Paisagem-2.pdf". The first arg call fills the folder and the test name together,
            // and the second fills the number that is left.
            const QString destino = QStringLiteral("%1/%2-%3.pdf").arg(manter, nome).arg(++m_copias);
            // QFile::copy does not overwrite an existing file, so the copy of an earlier run has
            // to go first or the old page would stay in the folder.
            QFile::remove(destino);
            QFile::copy(arq, destino);
        }
        return arq;
    }
    // Counts the PDFs kept by the current test. It starts again at zero with each test, since the
    // fixture is new.
    int m_copias = 0;
    // The prepared pages' texts, page after page, one line each.
    QStringList textos(const TNFe& n, int pagina = -1)
    {
        // Prepares the pages in memory without writing a PDF, with whatever settings danfe has at
        // the moment of the call. Pages count from zero here and a negative number means all of
        // them, whereas the testpdf helpers count from 1. QStringList::contains on the result
        // matches a whole text, not a part of it; tests that look for a fragment join the list
        // first.
        const TRLDocumento d = TfrlDANFeRL::Preparar(danfe.Layout(), danfe, n);
        QStringList r;
        for (int p = 0; p < d.QuantidadePaginas(); ++p)
            if (pagina < 0 || p == pagina) r += d.Textos(p);
        return r;
    }
    // Returns the document by value. Keep it in a named variable before looping over
    // Paginas[0].itens or holding a pointer to an item: a temporary may be gone before the loop
    // body runs.
    TRLDocumento documento(const TNFe& n) { return TfrlDANFeRL::Preparar(danfe.Layout(), danfe, n); }

    // The clock stands at 14:00 on 4 May 2026, the printing time expected on the page. With a
    // running clock the golden pages would differ at each run. Being the first member, it is built
    // before the driver and destroyed after it.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 4), QTime(14, 0, 0)))};
    QTemporaryDir pasta;
    // Declared before danfe, which is given its address in SetUp. Members are destroyed in reverse
    // order, so the engine outlives the driver that points to it.
    TFiscNFe motor;
    TFiscNFeDANFeRL danfe;
};

} // namespace

// ------------------------------------------------------------------------------------ portrait

TEST_F(DANFeRL, NotaCompletaNoPDF)
{
    auto n = autorizada();
    adicionar(*n);
    danfe.ImprimirDANFEPDF(); // the engine's notes: one file named after the key
    // The file is named after the bare key, without the "NFe" prefix that the ID carries.
    const QString chave = FiscDFeUtil::RemoverLiteralChave(n->infNFe.ID);
    const QString arq = pasta.filePath(chave + QStringLiteral("-nfe.pdf"));
    // Fatal checks, because everything below reads this file.
    ASSERT_EQ(danfe.ArquivoPDF(), arq);
    ASSERT_TRUE(QFile::exists(arq));
    EXPECT_EQ(danfe.FIndexImpressaoIndividual, 0);

    // Every box's captions and values.
    const QString t = testpdf::textoCorrido(arq);
    // Each text only has to occur somewhere on the page; place and count are not looked at here.
    // The amounts belong together: 18% of 2.500,00 is 450,00, 18% of 3.850,00 less 450,00 is
    // 243,00, and 2.500,00 + 243,00 + 250,00 of IPI gives the total of 2.993,00. The three
    // instalments, 997,67 twice and 997,66 once, add up to the same total and fall due 30, 60 and
    // 90 days after the issue.
    const char* esperados[] = {
        // stub
        "RECEBEMOS DE Mercado Bom Preço Ltda OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO",
        "EMISSÃO: 04/05/2026 - DEST. / REM.: Casa das Tintas Comércio Ltda - VALOR TOTAL: R$ 2.993,00",
        "DATA DE RECEBIMENTO",
        "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR",
        "NF-e",
        // issuer block
        "IDENTIFICAÇAO DO EMITENTE",
        "Mercado Bom Preço Ltda",
        "Rua Direita, 120 - Sé - CEP:01001-000 - São Paulo - SP",
        "TEL: (11)3333-4444",
        "DANFE",
        "DOCUMENTO AUXILIAR",
        "DA NOTA FISCAL",
        "ELETRÔNICA",
        "0 - ENTRADA",
        "1 - SAÍDA",
        "Nº 000.005.001",
        "SÉRIE 001",
        "fl. 1/1",
        "CHAVE DE ACESSO",
        "Consulta de autenticidade no portal nacional da NF-e",
        "www.nfe.fazenda.gov.br/portal",
        "ou no site da Sefaz Autorizadora",
        "NATUREZA DE OPERAÇÃO",
        "VENDA DE PRODUÇÃO DO ESTABELECIMENTO",
        "PROTOCOLO DE AUTORIZAÇÃO DE USO",
        "135260000123456 04/05/2026 10:31:12",
        "INSCRIÇÃO ESTADUAL",
        "110042490114",
        "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.",
        "CNPJ / CPF",
        "11.222.333/0001-81",
        // recipient
        "DESTINATÁRIO / REMETENTE",
        "NOME / RAZÃO SOCIAL",
        "Casa das Tintas Comércio Ltda",
        "29.384.567/0001-90",
        "DATA DA EMISSÃO",
        "04/05/2026",
        "ENDEREÇO",
        "Avenida Brasil, 1500",
        "BAIRRO / DISTRITO",
        "Jardim Guanabara",
        "CEP",
        "13070-178",
        "DATA SAÍDA / ENTRADA",
        "MUNICÍPIO",
        "Campinas",
        "FONE / FAX",
        "UF",
        "244633570022",
        "HORA DA SAÍDA",
        "11:30:00",
        // invoice and instalments
        "FATURA",
        "DADOS DA FATURA",
        "NÚMERO",
        "5001",
        "VALOR ORIGINAL",
        "VALOR DESCONTO",
        "VALOR LÍQUIDO",
        "DUPLICATAS",
        "Nº DUPLICATA",
        "VENC.",
        "001",
        "03/06/2026",
        "997,67",
        "002",
        "03/07/2026",
        "003",
        "02/08/2026",
        "997,66",
        // taxes
        "CÁLCULO DO IMPOSTO",
        "BASE DE CÁLCULO DO ICMS",
        "2.500,00",
        "VALOR DO ICMS",
        "450,00",
        "BASE CÁLC. ICMS SUBST.",
        "3.850,00",
        "VALOR DO ICMS SUBST.",
        "243,00",
        "VALOR TOTAL DOS PRODUTOS",
        "VALOR DO FRETE",
        "VALOR DO SEGURO",
        "DESCONTO",
        "OUTRAS DESP. ACESS.",
        "VALOR DO IPI",
        "250,00",
        "VALOR TOTAL DA NOTA",
        "2.993,00",
        // transport
        "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
        "RAZÃO SOCIAL",
        "Rápido Paulista Transportes Ltda",
        "FRETE POR CONTA",
        "CÓDIGO ANTT",
        "PLACA DO VEÍCULO",
        "ABC1D23",
        "48.151.623/0001-91",
        "Rodovia Anhanguera, km 25",
        "São Paulo",
        "795128460016",
        "QUANTIDADE",
        "ESPÉCIE",
        "BALDE",
        "MARCA",
        "BOM PRECO",
        "NUMERAÇÃO",
        "1-10",
        "PESO BRUTO (Kg)",
        "190,500",
        "PESO LÍQUIDO (Kg)",
        "180,000",
        // items
        "DADOS DO PRODUTO / SERVIÇOS",
        "NCM / SH",
        "CST",
        "CFOP",
        "UNID.",
        "QUANT.",
        "ALÍQUOTAS",
        "ICMS",
        "IPI",
        "TA18",
        "Tinta acrílica fosca branca 18 L",
        "32091010",
        "010",
        "5401",
        "BD",
        "10,00",
        "18,00",
        // additional data
        "DADOS ADICIONAIS",
        "INFORMAÇÕES COMPLEMENTARES",
        "RESERVADO AO FISCO",
        "Pedido do cliente PC-7781. ICMS retido por substituição tributária.",
        "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL",
        "DATA / HORA DA IMPRESSÃO: 04/05/2026 14:00:00",
        "Fisc - sistema de gestão",
    };
    for (const char* e : esperados) EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e;
    EXPECT_TRUE(t.contains(FiscDFeUtil::FormatarChaveAcesso(chave)));
    // The freight text is asked from the same conversion the program uses, so this checks that the
    // page shows it, not how it is worded.
    EXPECT_TRUE(t.contains(pcnConversaoNFe::modFreteToDesStr(n->Transp.modFrete, TpcnVersaoDF::ve400)));

    // Where the boxes sit: the stub above the issuer, the additional data at the page's foot.
    const auto ps = testpdf::palavras(arq);
    // The words found are held by pointer, so the list ps has to stay alive while they are used.
    const auto* recebemos = testpdf::palavra(ps, "RECEBEMOS");
    // The search word is spelled exactly as the page prints it, without a tilde; any other
    // spelling would find nothing.
    const auto* emitente = testpdf::palavra(ps, QString::fromUtf8("IDENTIFICAÇAO"));
    const auto* adicionais = testpdf::palavra(ps, "ADICIONAIS");
    ASSERT_TRUE(recebemos && emitente && adicionais);
    // Vertical positions grow downwards from the top of the page, so "above" means that the stub's
    // bottom edge has the smaller number.
    EXPECT_LT(recebemos->yMax, emitente->yMin);
    // The positions are in points and an A4 page is 842 points high, so 650 puts the box in the
    // lowest quarter of the page.
    EXPECT_GT(adicionais->yMin, 650);

    // The barcode of the key, the document information.
    const QImage pagina = testpdf::pagina(arq, 1, 200);
    // The barcode holds the key without prefix or spaces. The page is drawn at 200 dots per inch
    // for the reader, against 100 for the golden images. On failure the message lists whatever
    // codes were read.
    EXPECT_TRUE(testpdf::codigos128(pagina).contains(chave)) << testpdf::codigos(pagina).join('\n').toStdString();
    EXPECT_EQ(testpdf::campoInfo(arq, "Title"), QString::fromUtf8("DANFE - Nota fiscal nº 000.005.001"));
    EXPECT_EQ(testpdf::campoInfo(arq, "Pages"), "1");
    EXPECT_TRUE(testpdf::campoInfo(arq, "Page size").contains("(A4)"));
    const QString meta = testpdf::info(arq, true);
    EXPECT_TRUE(meta.contains(QString::fromUtf8(
        "Número:000.005.001; Data de emissão: 04/05/2026; Destinatário: Casa das Tintas Comércio Ltda; "
        "CNPJ: 29384567000190; Valor total: 2.993,00")))
        << meta.toStdString();

    // Page 1 against its golden; a second run draws the same page.
    const QImage imagem = testpdf::pagina(arq, 1, 100);
    // An image comparison catches moved lines and boxes that the text checks cannot see. It
    // depends on the fixed clock, since the printing time is on the page.
    testpdf::compararGoldenImagem(imagem, testimpressao::golden(QStringLiteral("danfe_retrato.png")));
    // The same note goes through the overload that takes a note. Equal pixels show that the first
    // job left nothing behind in the driver that changes the drawing.
    danfe.ImprimirDANFEPDF(&motor.NotasFiscais().Items(0).NFe());
    EXPECT_EQ(testpdf::pagina(danfe.ArquivoPDF(), 1, 100), imagem);
}

TEST_F(DANFeRL, CentoECinquentaItensEInformacaoLonga)
{
    auto n = autorizada();
    // A copy, not a reference: Det.Clear() on the next line removes the item that the 150 new ones
    // are made from.
    const TDetCollectionItem primeiro = n->Det.Items(0);
    n->Det.Clear();
    for (int i = 1; i <= 150; ++i) {
        TDetCollectionItem& d = n->Det.New();
        d.Assign(primeiro);
        d.Prod.nItem = i;
        // Three digits, TA001 to TA150, so that no code is part of another. With plain numbers,
        // counting "TA1" would also find "TA10" and "TA100".
        d.Prod.cProd = QStringLiteral("TA%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    // The two markers at the ends of the text show on which page it begins and on which it ends.
    QString longa = QStringLiteral("INICIO-DO-TEXTO");
    for (int i = 0; i < 120; ++i) longa += QStringLiteral(" observação número %1 do pedido do cliente").arg(i);
    longa += QStringLiteral(" FIM-DO-TEXTO");
    n->InfAdic.infCpl = longa;
    const QString arq = pdf(*n);
    const int N = testpdf::paginas(arq);
    // The number of pages is taken from the PDF itself and then used in the sheet numbers, so the
    // test asks for a least number and not for an exact one.
    ASSERT_GE(N, 4);
    QString todas;
    for (int p = 1; p <= N; ++p) {
        const QString t = testpdf::textoCorrido(arq, p);
        todas += t;
        // The total has to be right from page 1 on, so the layout must know the number of pages
        // before the first heading is final.
        EXPECT_TRUE(t.contains(QStringLiteral("fl. %1/%2").arg(p).arg(N))) << p;
        EXPECT_TRUE(t.contains(QString::fromUtf8("IDENTIFICAÇAO DO EMITENTE"))) << p;
        EXPECT_TRUE(t.contains(QString::fromUtf8("Mercado Bom Preço Ltda"))) << p;
        EXPECT_EQ(t.contains("RECEBEMOS DE"), p == 1) << p;
        EXPECT_EQ(t.contains(QString::fromUtf8("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")), p > 1) << p;
        EXPECT_EQ(t.contains(QString::fromUtf8("DESTINATÁRIO / REMETENTE")), p == 1) << p;
        // The caption of the continuation contains the caption of the box, so its count is taken
        // off. Page 1 gives 1 - 0 = 1 and the last page gives 1 - 1 = 0.
        EXPECT_EQ(t.count(QString::fromUtf8("INFORMAÇÕES COMPLEMENTARES")) -
                      t.count(QString::fromUtf8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")),
                  p == 1 ? 1 : 0)
            << p;
        EXPECT_EQ(t.contains("INICIO-DO-TEXTO"), p == 1) << p;
        // The rest of the additional information after the items, on the last page.
        EXPECT_EQ(t.contains(QString::fromUtf8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")), p == N) << p;
        EXPECT_EQ(t.contains("FIM-DO-TEXTO"), p == N) << p;
    }
    // Counted over the text of all pages: a row lost at a page break would give 0 and a repeated
    // one 2.
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(todas.count(QStringLiteral("TA%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;

    // One item and a text a little longer than the box: the continuation starts a page of its
    // own, unless page 1 may hold it.
    n->Det.Clear();
    // The list was cleared again, and the copy taken at the start still serves as the model.
    n->Det.New().Assign(primeiro);
    longa = QStringLiteral("INICIO-DO-TEXTO");
    for (int i = 0; i < 40; ++i) longa += QStringLiteral(" observação número %1 do pedido do cliente").arg(i);
    n->InfAdic.infCpl = longa + QStringLiteral(" FIM-DO-TEXTO");
    // Forty repetitions overflow the box a little. By default the rest goes to a second page even
    // though the single item leaves room on the first.
    EXPECT_EQ(testpdf::paginas(pdf(*n)), 2);
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
    const QString uma = pdf(*n);
    EXPECT_EQ(testpdf::paginas(uma), 1);
    EXPECT_TRUE(testpdf::textoCorrido(uma).contains("FIM-DO-TEXTO"));
    // Growing box: everything on page 1, no continuation.
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    // The option for the first page has just been switched off, so a single page can now come from
    // the growing box alone.
    danfe.ExpandirDadosAdicionaisAuto = true;
    const QStringList t = textos(*n);
    EXPECT_FALSE(t.contains(QString::fromUtf8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_EQ(documento(*n).QuantidadePaginas(), 1);
}

// ------------------------------------------------------------------------------ the driver

TEST_F(DANFeRL, VariasNotasUmTrabalhoArquivosEStream)
{
    // InstalarDestinoGravador sets this pointer. The jobs from here on are recorded in trabalhos,
    // one entry for each, and can be examined without a printer or a window.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    // Nothing loaded: nothing printed, nothing raised.
    danfe.ImprimirDANFE();
    EXPECT_TRUE(destino->trabalhos.empty());

    auto a = autorizada();
    auto b = autorizada(nfefixtures::NFeServicoISSQN);
    auto c = autorizada(nfefixtures::NFeImportacaoDI);
    // The second note takes two sheets.
    const TDetCollectionItem item = b->Det.Items(0);
    // Together with the first item that makes at least 71 rows, more than one sheet takes.
    for (int i = 0; i < 70; ++i) b->Det.New().Assign(item);
    for (const auto* n : {a.get(), b.get(), c.get()}) adicionar(*n);

    // One preview of the three, each numbering its own sheets.
    danfe.ImprimirDANFE();
    // The three notes arrive as one job of 1 + 2 + 1 = 4 sheets, not as three jobs.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    const auto& previa = destino->trabalhos[0];
    EXPECT_TRUE(previa.visualizacao);
    EXPECT_EQ(previa.opcoes.TituloVisualizacao, "DANFe");
    ASSERT_EQ(previa.documento.QuantidadePaginas(), 4);
    // The numbering starts again with each note, so the second one counts to 2 and the third
    // begins once more at 1.
    const QStringList folhas{"fl. 1/1", "fl. 1/2", "fl. 2/2", "fl. 1/1"};
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(previa.documento.Textos(p).contains(folhas[p])) << p;
    // mid(4) drops the first group of the formatted number and its point, and the literal puts
    // them back: "000.005.001" would give "005.001" and become "Nº 000.005.001". This expects a
    // number below one million.
    EXPECT_TRUE(previa.documento.Textos(3).contains(
        QString::fromUtf8("Nº 000.%1")
            .arg(FiscDFeUtil::FormatarNumeroDocumentoFiscal(QString::number(c->Ide.nNF)).mid(4))));
    // The preview saves through the last note's filter.
    ASSERT_TRUE(previa.temFiltro);
    EXPECT_EQ(previa.filtro.Info.Titulo, QString::fromUtf8("DANFE - Nota fiscal nº ") +
                                             FiscDFeUtil::FormatarNumeroDocumentoFiscal(QString::number(c->Ide.nNF)));

    // Straight to the printer: the printer, copies and duplex of the settings.
    danfe.MostraPreview = false;
    // From here the jobs go to the printer instead of the preview and carry the printer settings
    // with them.
    danfe.Impressora = QStringLiteral("Escritorio");
    danfe.SetNumCopias(2);
    danfe.ImprimirDANFE(a.get());
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_FALSE(destino->trabalhos[1].visualizacao);
    EXPECT_EQ(destino->trabalhos[1].opcoes.Impressora, "Escritorio");
    EXPECT_EQ(destino->trabalhos[1].opcoes.Copias, 2);
    // Asking for a number of copies also turns duplex off, so that the copies do not share a
    // sheet.
    EXPECT_TRUE(destino->trabalhos[1].opcoes.DesligarDuplex);
    EXPECT_FALSE(destino->trabalhos[1].opcoes.MostrarDialogo);
    // No copies asked: the printer's own count, printer and duplex left alone; the dialog only
    // without a preview.
    danfe.SetNumCopias(0);
    danfe.MostraSetup = true;
    danfe.ImprimirDANFE(a.get());
    EXPECT_EQ(destino->trabalhos[2].opcoes.Copias, 0);
    // The setting still says "Escritorio", but with no number of copies asked the job does not
    // pass it on.
    EXPECT_TRUE(destino->trabalhos[2].opcoes.Impressora.isEmpty());
    EXPECT_TRUE(destino->trabalhos[2].opcoes.MostrarDialogo);
    // A printer that fails: the failure reaches the caller.
    destino->falhaImpressao = QStringLiteral("Impressora não encontrada: Escritorio");
    // The recorder keeps failing from here to the end of the test, and the PDF jobs below run with
    // that failure still set.
    EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFE(a.get()); }), destino->falhaImpressao);

    // One file per note, the paths one a line.
    danfe.ImprimirDANFEPDF();
    // Three notes give three paths with two separators between them. A separator after the last
    // one would add an empty fourth entry here.
    const QStringList arquivos = danfe.ArquivoPDF().split(QStringLiteral("\r\n"));
    ASSERT_EQ(arquivos.size(), 3);
    EXPECT_FALSE(danfe.ArquivoPDF().endsWith(QStringLiteral("\r\n")));
    // The index used while the notes are printed one by one is back at its start after the job.
    EXPECT_EQ(danfe.FIndexImpressaoIndividual, 0);
    for (int i = 0; i < 3; ++i) {
        // The paths come in the order of the engine's notes, so the same index serves both lists.
        const TNFe& n = motor.NotasFiscais().Items(i).NFe();
        EXPECT_EQ(arquivos[i], pasta.filePath(FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID) + "-nfe.pdf"));
        EXPECT_TRUE(QFile::exists(arquivos[i]));
    }
    EXPECT_EQ(testpdf::paginas(arquivos[1]), 2);

    // Into a stream: the last note's PDF, whatever was in it before.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The buffer starts with more bytes than needed for a trace and stands at its end. The PDF
    // must begin at the first byte, so the old contents have to be discarded and not appended to.
    buffer.write(QByteArray(100000, 'x'));
    danfe.ImprimirDANFEPDF(buffer);
    ASSERT_TRUE(buffer.data().startsWith("%PDF-"));
    const QString doStream = pasta.filePath("stream.pdf");
    // The text tools read files, so the contents of the buffer are written out first.
    QFile f(doStream);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buffer.data());
    f.close();
    const QString t = testpdf::textoCorrido(doStream);
    EXPECT_TRUE(t.contains(FiscDFeUtil::FormatarChaveAcesso(c->infNFe.ID)));
    // The engine holds three notes but the stream ends up with one document. The key of the first
    // note must therefore be missing.
    EXPECT_FALSE(t.contains(FiscDFeUtil::FormatarChaveAcesso(a->infNFe.ID)));
    // The cast picks the overload for streams; a bare nullptr would fit the one for notes as well.
    EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFEPDF(static_cast<QIODevice*>(nullptr)); }),
              "AStream precisa estar definido");

    // A name of its own goes into the PDF folder; a folder that cannot be made: the message and
    // no file.
    danfe.SetNomeDocumento(QStringLiteral("nota-avulsa"));
    // The chosen name replaces the key, and the folder and the extension ".pdf" are added to it.
    danfe.ImprimirDANFEPDF(a.get());
    EXPECT_EQ(danfe.ArquivoPDF(), pasta.filePath("nota-avulsa.pdf"));
    EXPECT_TRUE(QFile::exists(danfe.ArquivoPDF()));
    // An ordinary file takes the name "arquivo", so no folder "arquivo/sub" can be created below
    // it, whatever the rights of the user who runs the test.
    QFile bloqueio(pasta.filePath("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    danfe.SetPathPDF(pasta.filePath("arquivo/sub"));
    EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFEPDF(a.get()); }), QString::fromUtf8("Erro ao gerar PDF. Diretório: ") +
                                                                      pasta.filePath("arquivo/sub") +
                                                                      QString::fromUtf8(" não pode ser criado"));
    EXPECT_FALSE(QFile::exists(pasta.filePath("arquivo/sub/nota-avulsa.pdf")));
}

TEST_F(DANFeRL, EscolhaDoLayout)
{
    // One combination of print type and label flag, with the class name of the layout it must lead
    // to. The label flag changes the class for portrait alone; the simplified layout keeps its
    // class and handles the flag itself, and tiNFCe falls back to portrait.
    struct Caso
    {
        TFiscTipoImpressao tipo;
        bool etiqueta;
        const char* classe;
    } casos[] = {
        {TFiscTipoImpressao::tiRetrato, false, "TfrlDANFeRLRetrato"},
        {TFiscTipoImpressao::tiRetrato, true, "TfrlDANFeRLEtiqueta"},
        {TFiscTipoImpressao::tiPaisagem, true, "TfrlDANFeRLPaisagem"},
        {TFiscTipoImpressao::tiSimplificado, true, "TfrlDANFeRLSimplificado"}, // its own label mode
        {TFiscTipoImpressao::tiSimplificado, false, "TfrlDANFeRLSimplificado"},
        {TFiscTipoImpressao::tiNFCe, false, "TfrlDANFeRLRetrato"},
    };
    for (const Caso& c : casos) {
        danfe.SetTipoDANFE(c.tipo);
        danfe.Etiqueta = c.etiqueta;
        // Layout() gives back a maker and not a layout. The second pair of parentheses builds the
        // form that is asked for its class.
        EXPECT_EQ(danfe.Layout()()->NomeClasse(), c.classe) << c.classe;
    }
    // The EAN column is never portrait's.
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiRetrato);
    // With portrait active the setter has no effect, so the getter still answers false.
    danfe.SetExibeEAN(true);
    EXPECT_FALSE(danfe.ExibeEAN());
    // The type is changed first and the column asked for afterwards; the other order would lose
    // the setting.
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiPaisagem);
    danfe.SetExibeEAN(true);
    EXPECT_TRUE(danfe.ExibeEAN());
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiRetrato);
    EXPECT_FALSE(danfe.ExibeEAN());
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiPaisagem);
    // Going through portrait cleared the setting, it did not just hide it. Back in landscape the
    // column stays off until it is asked for again.
    EXPECT_FALSE(danfe.ExibeEAN());
}

TEST(DFeReportFortes, LogoFonteEEspacamento)
{
    QTemporaryDir pasta;
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString arq = pasta.filePath("logo.png");
    ASSERT_TRUE(img.save(arq));
    // The same picture is encoded in memory, to be handed over as bytes instead of as a path.
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    TRLImagem imagem;
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(imagem, arq));
    EXPECT_EQ(imagem.Imagem->size(), QSize(40, 20));
    // Latin-1 maps each byte to one character and back, so binary data survives inside a QString.
    // A conversion from UTF-8 would damage the bytes of the PNG that are not valid text.
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(imagem, QString::fromLatin1(png))); // the picture's own bytes
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(imagem, QStringLiteral("não é uma imagem")));
    // Failing to load also empties the picture, so a logo loaded earlier does not stay in place of
    // the one that was asked for.
    EXPECT_TRUE(imagem.Vazia());
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(imagem, QStringLiteral("   ")));

    TExpandeLogoMarcaConfig c;
    // Four different numbers, so that a mixed-up coordinate would show.
    imagem.DefinirGeometria(5, 6, 7, 8);
    TDFeReportFortes::AjustarLogo(imagem, c);
    EXPECT_EQ(imagem.Largura, 7); // none set: the place stays
    // One value set is enough for the whole configuration to count. The values left at zero are
    // then taken over too, and the rectangle becomes (0, 3, 0, 0).
    c.Topo = 3;
    c.Dimensionar = true;
    TDFeReportFortes::AjustarLogo(imagem, c);
    EXPECT_EQ(QRectF(imagem.Esquerda, imagem.Topo, imagem.Largura, imagem.Altura), QRectF(0, 3, 0, 0));
    EXPECT_TRUE(imagem.Dimensionar);

    // The key in groups of four, at 14 pixels and bold, has to shrink to fit into 200 pixels.
    TRLRotulo chave;
    chave.Fonte = TRLFonte::EmPixels("Arial", 14, true);
    chave.Texto = QStringLiteral("3526 0511 2223 3300 0181 5500 1000 0050 0114 0718 2632");
    chave.Largura = 200;
    TDFeReportFortes::DiminuirFonteSeNecessario(chave, 4);
    EXPECT_LE(chave.LarguraTexto(), 200);
    TRLFonte maior = chave.Fonte;
    maior.Tamanho += 1;
    // One size more would no longer fit, so the reduction stops at the largest size that does and
    // does not go on to the floor of 4.
    EXPECT_GT(RLFontes::Largura(maior, chave.Texto), 200);
    chave.Fonte = TRLFonte::EmPixels("Arial", 14, true);
    chave.Largura = 10; // the floor holds
    TDFeReportFortes::DiminuirFonteSeNecessario(chave, 6);
    // A width of 10 cannot be reached at any readable size. The reduction ends at the given
    // minimum of 6 and leaves the text wider than its label.
    EXPECT_EQ(chave.Fonte.Tamanho, 6);

    const TRLFonte f = TRLFonte::EmPixels("Courier New", 10);
    // The bar marks the place where spaces go in, so that the left part and the amount are pushed
    // apart to the given width.
    const QString s = TDFeReportFortes::EspacejarTextoGrafico(QStringLiteral("Troco R$|5,00"), 160, f);
    EXPECT_TRUE(s.startsWith("Troco R$ ") && s.endsWith(" 5,00")) << s.toStdString();
    EXPECT_LT(RLFontes::Largura(f, s), 160);
    // One more space would reach the limit of 160 pixels, so the padding is the greatest that
    // stays below it. This and the line above fix the number of spaces from both sides.
    EXPECT_GE(RLFontes::Largura(f, s + u' '), 160);
}

// ------------------------------------------------------------------------- status and forms

TEST_F(DANFeRL, SituacaoEFormaDeEmissao)
{
    // One state of a note with texts that must be on the page and texts that must not. The second
    // list matters as much as the first, because most states replace one notice by another: a
    // denied note, for one, changes the caption of the protocol.
    struct Caso
    {
        const char* nome;
        int cStat;
        TFiscTipoEmissao tpEmis;
        TFiscTipoAmbiente tpAmb;
        bool nProt;
        std::vector<const char*> presentes;
        std::vector<const char*> ausentes;
    };
    const auto homolog = TFiscTipoAmbiente::taHomologacao, producao = TFiscTipoAmbiente::taProducao;
    // The forms of issue differ once the note is authorised. An EPEC note then goes back to the
    // usual protocol and consultation text, while a note on security paper keeps the contingency
    // wording and still shows no consultation text.
    const Caso casos[] = {
        {"nao enviada",
         0,
         TFiscTipoEmissao::teNormal,
         producao,
         false,
         {"NF-E NÃO ENVIADA PARA SEFAZ", "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"},
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "Consulta de autenticidade", "AMBIENTE DE HOMOLOGAÇÃO"}},
        {"autorizada",
         100,
         TFiscTipoEmissao::teNormal,
         homolog,
         true,
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "135260000123456 04/05/2026 10:31:12", "Consulta de autenticidade",
          "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"},
         {"CANCELADA", "DENEGADA", "Contingência"}},
        {"autorizada producao",
         100,
         TFiscTipoEmissao::teNormal,
         producao,
         true,
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO"},
         {"AMBIENTE DE HOMOLOGAÇÃO", "SEM VALOR FISCAL"}},
        {"cancelada",
         101,
         TFiscTipoEmissao::teNormal,
         producao,
         true,
         {"NF-e CANCELADA", "PROTOCOLO DE AUTORIZAÇÃO DE USO"},
         {"DENEGADA"}},
        {"denegada",
         302,
         TFiscTipoEmissao::teNormal,
         producao,
         true,
         {"NF-e DENEGADA", "PROTOCOLO DE DENEGAÇÃO DE USO"},
         {"CANCELADA", "PROTOCOLO DE AUTORIZAÇÃO DE USO"}},
        {"rejeitada",
         539,
         TFiscTipoEmissao::teNormal,
         producao,
         false,
         {"Rejeicao: Duplicidade de NF-e"},
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO"}},
        {"fs-da antes da resposta",
         0,
         TFiscTipoEmissao::teFSDA,
         producao,
         false,
         {"DADOS DA NF-E", "DANFE em Contingência - Impresso em decorrência de problemas técnicos",
          "Data / Hora da entrada em contingência: 04/05/2026 09:45:00 Motivo contingência: Sefaz fora do ar"},
         {"NÃO ENVIADA", "Consulta de autenticidade", "PROTOCOLO DE AUTORIZAÇÃO DE USO"}},
        {"fs autorizada",
         100,
         TFiscTipoEmissao::teContingencia,
         producao,
         true,
         {"DADOS DA NF-E", "DANFE em Contingência"},
         {"Consulta de autenticidade"}},
        {"epec sem protocolo",
         0,
         TFiscTipoEmissao::teDPEC,
         producao,
         false,
         {"NÚMERO DE REGISTRO DO EPEC",
          "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"},
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO"}},
        {"epec autorizada",
         100,
         TFiscTipoEmissao::teDPEC,
         producao,
         true,
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "135260000123456", "Consulta de autenticidade"},
         {"DPEC regularmente", "ou no site da Sefaz Autorizadora"}},
        {"svc-an",
         100,
         TFiscTipoEmissao::teSVCAN,
         producao,
         true,
         {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "DANFE em Contingência",
          "Data / Hora da entrada em contingência: 04/05/2026 09:45:00 Motivo contingência: Sefaz fora do ar"},
         {}},
    };
    for (const Caso& c : casos) {
        // A new note for each case, so that nothing set for one state is left over in the next.
        auto n = autorizada();
        n->procNFe.cStat = c.cStat;
        // Only the rejected case has a reason of its own, since that is the text expected on the
        // page. In the others it is empty, so the notices they look for must come from the layout.
        n->procNFe.xMotivo = c.cStat == 539 ? QStringLiteral("Rejeicao: Duplicidade de NF-e") : QString();
        // A note without a protocol loses the number and the time together, as both are printed in
        // the same field.
        if (!c.nProt) {
            n->procNFe.nProt.clear();
            n->procNFe.dhRecbto = QDateTime();
        }
        // The key is not rebuilt after this change. These cases look at wording and not at
        // barcodes, so the key of a normal issue does no harm here.
        n->Ide.tpEmis = c.tpEmis;
        n->Ide.tpAmb = c.tpAmb;
        if (c.tpEmis != TFiscTipoEmissao::teNormal) {
            n->Ide.dhCont = QDateTime(QDate(2026, 5, 4), QTime(9, 45, 0));
            n->Ide.xJust = QStringLiteral("Sefaz fora do ar");
        }
        // Joined into one text so that a part of a line can be found; searching the list itself
        // would ask for whole lines.
        const QString t = textos(*n).join(u'\n');
        for (const char* p : c.presentes) EXPECT_TRUE(t.contains(QString::fromUtf8(p))) << c.nome << ": " << p;
        for (const char* a : c.ausentes) EXPECT_FALSE(t.contains(QString::fromUtf8(a))) << c.nome << ": " << a;
    }

    // Cancelled by the printer (a cancelled row reprinted): the mark on the page, the flag off after.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    auto n = autorizada();
    // The note itself still has status 100. The mark comes from a flag of the driver that is set
    // for this job alone.
    danfe.ImprimirDANFECancelado(n.get());
    EXPECT_FALSE(danfe.Cancelada);
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    // The list counts whole texts, so these are two separate places with exactly this wording.
    EXPECT_EQ(destino->trabalhos[0].documento.Textos(0).count("NF-e CANCELADA"), 2); // status and band
    // A placeholder line when the contingency has no time or reason.
    n->Ide.tpEmis = TFiscTipoEmissao::teContingencia;
    // Compared as a whole line, including the two spaces before "Motivo" and the one at its end.
    EXPECT_TRUE(textos(*n).contains(
        QString::fromUtf8("Data / Hora da entrada em contingência: 00/00/0000 00:00:00  Motivo: ")));
}

TEST_F(DANFeRL, SegundoCodigoDeBarrasDaContingencia)
{
    auto n = autorizada();
    // The form of issue is part of the key, so the key and the ID are worked out again below. The
    // ones made by autorizada() belong to a normal issue.
    n->Ide.tpEmis = TFiscTipoEmissao::teFSDA;
    n->procNFe.cStat = 0;
    const QString chave = chaveDe(*n);
    n->infNFe.ID = QStringLiteral("NFe") + chave;
    adicionar(*n);
    const QString contingencia = motor.GerarChaveContingencia(*n);
    // The contingency key has 36 digits against the 44 of the access key, so the two barcodes
    // cannot be taken for each other.
    ASSERT_EQ(contingencia.size(), 36);
    const QString arq = pdf(motor.NotasFiscais().Items(0).NFe());
    EXPECT_TRUE(testpdf::textoCorrido(arq).contains(FiscDFeUtil::FormatarChaveAcesso(contingencia)));
    QStringList lidos = testpdf::codigos128(testpdf::pagina(arq, 1, 200));
    // The order in which the reader finds the codes is not fixed, so both lists are sorted.
    // Comparing whole lists also shows that there is no third code.
    lidos.sort();
    QStringList esperados{chave, contingencia};
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
}

TEST_F(DANFeRL, RegrasDasCaixasEDosItens)
{
    auto n = autorizada();
    // 61 instalments: the first 60.
    n->Cobr.Dup.Clear();
    for (int i = 1; i <= 61; ++i) {
        auto& d = n->Cobr.Dup.New();
        // Two digits, so each label has the same form from D01 to D61.
        d.nDup = QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
        d.dVenc = nfefixtures::DataEmissao().addDays(i);
        d.vDup = dec("10.00");
    }
    // 17 payments in a box: the first 16; none when shown in the additional data.
    n->pag.Clear();
    for (int i = 1; i <= 17; ++i) {
        auto& p = n->pag.New();
        p.tPag = TpcnFormaPagamento::fpOutro;
        // The running number in the name tells which payments reached the page and which were cut
        // off.
        p.xPag = QStringLiteral("Forma %1").arg(i);
        p.vPag = dec("1.00");
    }
    n->Dest.EnderDest.nro = QStringLiteral("0");
    // A second volume with nothing but its kind filled in must still get a row of its own.
    n->Transp.Vol.New().esp = QStringLiteral("CAIXA");
    danfe.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
    QStringList t = textos(*n);
    EXPECT_TRUE(t.contains("D60"));
    EXPECT_FALSE(t.contains("D61"));
    EXPECT_TRUE(t.contains("Forma 16"));
    // This looks for a text of exactly this wording, so "Forma 16" does not get in the way.
    EXPECT_FALSE(t.contains("Forma 17"));
    EXPECT_TRUE(t.contains("PAGAMENTO"));
    EXPECT_TRUE(t.contains("Avenida Brasil")); // number "0" left out
    // Each volume row repeats its captions, so counting one caption counts the rows.
    EXPECT_EQ(t.count("QUANTIDADE"), 2);       // a second volume row
    EXPECT_TRUE(t.contains("CAIXA"));
    danfe.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipAdicionais;
    t = textos(*n);
    // In this mode the payments do not stand as texts of their own, so the first one is already
    // missing and the caption of the box with it.
    EXPECT_FALSE(t.contains("Forma 1"));
    EXPECT_FALSE(t.contains("PAGAMENTO"));
    // The portrait layout shows no EAN column.
    danfe.SetExibeEAN(true);
    EXPECT_FALSE(textos(*n).contains("EAN"));

    // An older layout paid in instalments without an invoice number: the kind of payment, blank cells.
    auto v310 = autorizada();
    v310->infNFe.Versao = 3.10;
    v310->Ide.indPag = TpcnIndicadorPagamento::ipPrazo;
    // An empty invoice replaces the one of the fixture. Together with payment by instalments, that
    // makes the box state the kind of payment instead of the invoice's amounts.
    v310->Cobr.Fat = TFat();
    t = textos(*v310);
    EXPECT_TRUE(t.contains("PAGAMENTO A PRAZO"));
    EXPECT_FALSE(t.contains("VALOR ORIGINAL"));

    // Item rows 12 pixels high below 13, the setting's height from 13 on.
    auto dois = autorizada();
    dois->Det.New().Assign(dois->Det.Items(0));
    dois->Det.Items(1).Prod.cProd = QStringLiteral("TA19");
    // Measures the height of a row as the distance between the tops of two neighbouring product
    // codes. The document is prepared again at each call, so the current setting counts.
    const auto distancia = [&] {
        const TRLDocumento d = documento(*dois);
        // Both start at -1, so if neither code were found the distance would be 0 and match none
        // of the expected heights.
        double y18 = -1, y19 = -1;
        for (const TRLItem& i : d.Paginas[0].itens) {
            if (i.texto == "TA18") y18 = i.ret.top();
            if (i.texto == "TA19") y19 = i.ret.top();
        }
        return y19 - y18;
    };
    danfe.EspacoEntreProdutos = 7;
    // The setting of 7 lies below the limit of 13, so it is ignored and the row gets the fixed
    // height of 12.
    EXPECT_NEAR(distancia(), 12, 0.01);
    danfe.EspacoEntreProdutos = 20;
    EXPECT_NEAR(distancia(), 20, 0.01);
    // Shaded every second row.
    danfe.AlternaCoresProdutos = true;
    int sombreadas = 0;
    const TRLDocumento doc1 = documento(*dois);
    for (const TRLItem& i : doc1.Paginas[0].itens)
        if (i.tipo == TRLItem::Tipo::Retangulo && i.fundo == QColor(229, 229, 229)) ++sombreadas;
    // Two items give two rows, of which one is shaded.
    EXPECT_EQ(sombreadas, 1);

    // The stub at the foot of page 1.
    danfe.PosCanhoto = TPosRecibo::prRodape;
    double yRecebemos = 0, yEmitente = 0;
    const TRLDocumento doc2 = documento(*n);
    for (const TRLItem& i : doc2.Paginas[0].itens) {
        if (i.texto.startsWith("RECEBEMOS DE")) yRecebemos = i.ret.top();
        if (i.texto == QString::fromUtf8("IDENTIFICAÇAO DO EMITENTE")) yEmitente = i.ret.top();
    }
    // Positions here are in pixels at 96 dots per inch, where an A4 page is about 1122 high. Above
    // 1000 is the foot of the page, and the issuer block moves up to the top into the space the
    // stub has left.
    EXPECT_GT(yRecebemos, 1000);
    EXPECT_LT(yEmitente, 60);
}

// --------------------------------------------------------------------------------- landscape

TEST_F(DANFeRL, Paisagem)
{
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiPaisagem);
    auto n = autorizada();
    // Finds the words printed sideways: their box is taller than it is wide. Words of one or two
    // characters are left out, because upright they can be taller than wide too.
    const auto girados = [](const QString& arq) {
        QStringList r;
        for (const auto& p : testpdf::palavras(arq))
            if (p.yMax - p.yMin > p.xMax - p.xMin && p.texto.size() > 2) r << p.texto;
        return r;
    };
    // Five instalments: one row under "DUPL"; six: two rows under "DUPLICATA"; the 16th is left out.
    const auto duplicatas = [&](int quantas) {
        // Replaces the instalments of the shared note, so the number given here holds for the
        // prints that follow until the next call.
        n->Cobr.Dup.Clear();
        for (int i = 1; i <= quantas; ++i) {
            auto& d = n->Cobr.Dup.New();
            d.nDup = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
            d.dVenc = nfefixtures::DataEmissao().addDays(30 * i);
            d.vDup = dec("100.00");
        }
    };
    duplicatas(5);
    QString arq = pdf(*n);
    QString t = testpdf::textoCorrido(arq);
    // The list holds whole words, so "DUPLICATA" would not pass for "DUPL". That is how the two
    // forms of the box are told apart.
    EXPECT_TRUE(girados(arq).contains("DUPL")) << girados(arq).join(',').toStdString();
    // Landscape prints the series without leading zeros and the sheet number in capitals, unlike
    // portrait with "SÉRIE 001" and "fl. 1/1".
    EXPECT_TRUE(t.contains(QString::fromUtf8("SÉRIE 1")));
    EXPECT_FALSE(t.contains(QString::fromUtf8("SÉRIE 001")));
    EXPECT_TRUE(t.contains("FL. 1/1"));
    EXPECT_TRUE(t.contains(QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("BASE CÁLC. ICMS SUBSTITUIÇÃO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Rua Direita, 120 - Sé CEP:01001-000 - São Paulo - SP")));
    EXPECT_TRUE(testpdf::campoInfo(arq, "Page size").startsWith("842 x 595"));
    EXPECT_TRUE(
        testpdf::codigos128(testpdf::pagina(arq, 1, 200)).contains(FiscDFeUtil::RemoverLiteralChave(n->infNFe.ID)));
    // The golden page shows five instalments and none of the options tested below, so it has to be
    // compared before they are changed.
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 100), testimpressao::golden("danfe_paisagem.png"));
    duplicatas(6);
    EXPECT_TRUE(girados(pdf(*n)).contains("DUPLICATA"));
    duplicatas(16);
    t = textos(*n).join(u'\n');
    EXPECT_TRUE(t.contains("P15"));
    EXPECT_FALSE(t.contains("P16"));

    // The EAN column comes and goes with the setting.
    danfe.SetExibeEAN(true);
    EXPECT_TRUE(textos(*n).contains("EAN"));
    danfe.SetExibeEAN(false);
    EXPECT_FALSE(textos(*n).contains("EAN"));

    // The percentage discount leaves the net total out for its job only, also when the job fails.
    danfe.ImprimeDescPorPercentual = true;
    // Both options are on at once, and the percentage discount wins: the net total column
    // disappears while the user's setting stays as it was.
    danfe.ImprimeTotalLiquido = true;
    t = testpdf::textoCorrido(pdf(*n));
    EXPECT_TRUE(t.contains("PERC.(%)"));
    const QStringList cabecalho = textos(*n);
    EXPECT_FALSE(cabecalho.contains(QString::fromUtf8("LÍQUIDO"))) << "net total column kept";
    EXPECT_TRUE(cabecalho.contains("TOTAL"));
    // The option is switched off inside the job, so this checks that its old value is put back at
    // the end.
    EXPECT_TRUE(danfe.ImprimeTotalLiquido);
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    destino->falhaImpressao = QStringLiteral("Impressora desligada");
    danfe.MostraPreview = false;
    // With the preview off the job reaches the failing printer. The option must be put back on
    // this way out too, which the next line checks.
    EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFE(n.get()); }), "Impressora desligada");
    EXPECT_TRUE(danfe.ImprimeTotalLiquido);

    // Three sheets: the stub beside page 1 only; at the right edge with prRodape.
    const TDetCollectionItem item = n->Det.Items(0);
    // With the one already there these make 61 items, enough for three landscape sheets.
    for (int i = 0; i < 60; ++i) n->Det.New().Assign(item);
    danfe.ImprimeDescPorPercentual = false;
    arq = pdf(*n);
    ASSERT_EQ(testpdf::paginas(arq), 3);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(testpdf::texto(arq, p).contains("RECEBEMOS"), p == 1) << p;
    // The list gets a name because the word found in it is used after this line.
    const QVector<testpdf::Palavra> palavrasEsquerda = testpdf::palavras(arq);
    const auto* recebemos = testpdf::palavra(palavrasEsquerda, "RECEBEMOS");
    ASSERT_NE(recebemos, nullptr);
    // Left edge of a page 842 points wide. With prRodape the same word moves beyond 760, to the
    // right edge.
    EXPECT_LT(recebemos->xMax, 60);
    danfe.PosCanhoto = TPosRecibo::prRodape;
    const QVector<testpdf::Palavra> palavrasRodape = testpdf::palavras(pdf(*n));
    recebemos = testpdf::palavra(palavrasRodape, "RECEBEMOS");
    ASSERT_NE(recebemos, nullptr);
    EXPECT_GT(recebemos->xMin, 760);
}

// --------------------------------------------------------------------- simplified and label

TEST_F(DANFeRL, SimplificadoEEtiqueta)
{
    auto n = autorizada();
    // 299,30 of a total of 2.993,00 is exactly 10%, the share expected in the tax line below.
    n->Total.ICMSTot.vTotTrib = dec("299.30");
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiSimplificado);
    QString arq = pdf(*n);
    QString t = testpdf::textoCorrido(arq);
    for (const char* e : {"DANFE Simplificado da NF-e",
                          "CHAVE DE ACESSO",
                          "Protocolo de Autorização",
                          "EMISSÃO NORMAL",
                          "0 - ENTRADA / 1 - SAÍDA",
                          "Número: 000.005.001 - Série: 001",
                          "Emissão: 04/05/2026 10:30:00",
                          "DESTINATÁRIO",
                          "HOMOLOGAÇÂO - SEM VALOR FISCAL",
                          "Avenida Brasil, 1500, Jardim Guanabara, Campinas/ SP",
                          "CPF/CNPJ: 29.384.567/0001-90 IE: 244633570022",
                          "Rua Direita, 120, Sé, São Paulo/ SP",
                          "CNPJ: 11.222.333/0001-81 IE: 110042490114",
                          "001",
                          "TA18",
                          "Tinta acrílica fosca branca 18 L",
                          "5401",
                          "010",
                          "Qtde Total de Itens",
                          "Valor Total",
                          "2.993,00",
                          "Fatura",
                          "Nº DUPLICATA",
                          "997,66",
                          "Valor aprox. dos tributos: 299,30(10,00%)(Fonte: IBPT)",
                          "Informações Adicionais:",
                          "Pedido do cliente PC-7781."})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e;
    // 255 points are 90 mm, the width of the strip. The height is not checked.
    EXPECT_TRUE(testpdf::campoInfo(arq, "Page size").startsWith("255 x")) << testpdf::info(arq).toStdString();
    EXPECT_EQ(testpdf::paginas(arq), 1);
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 100), testimpressao::golden("danfe_simplificado.png"));

    // Its label mode: no items, no tax line, no invoice boxes, the note's total alone.
    danfe.Etiqueta = true;
    t = testpdf::textoCorrido(pdf(*n));
    EXPECT_TRUE(t.contains("DANFE Simplificado - Etiqueta"));
    EXPECT_TRUE(t.contains("VALOR TOTAL DA NOTA FISCAL:"));
    for (const char* a : {"TA18", "Valor aprox.", "Fatura", "Nº DUPLICATA", "Qtde Total de Itens"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(a))) << a;

    // The label layout.
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiRetrato);
    // Etiqueta is still on from the step before. Combined with portrait it selects the separate
    // label layout, not the label mode of the simplified one.
    arq = pdf(*n);
    t = testpdf::textoCorrido(arq);
    for (const char* e : {"DANFE Etiqueta", "Chave de Acesso para Consulta", "Destinatário", "Dados Adicionais",
                          "Protocolo de Autorização", "135260000123456 04/05/2026 10:31:12"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e;
    EXPECT_FALSE(t.contains("TA18"));
    // 312 points are about 110 mm. As above, the height is left open.
    EXPECT_TRUE(testpdf::campoInfo(arq, "Page size").startsWith("312 x")) << testpdf::info(arq).toStdString();
    EXPECT_TRUE(
        testpdf::codigos128(testpdf::pagina(arq, 1, 200)).contains(FiscDFeUtil::RemoverLiteralChave(n->infNFe.ID)));
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 100), testimpressao::golden("danfe_etiqueta.png"));

    // An alphanumeric key: two barcodes of its halves, each read.
    const QString alfa = QStringLiteral("35260512ABC34501DE35550010000050011407182637");
    // The key is 44 characters long with letters among the digits. It is set by hand, as only its
    // printing matters here.
    n->infNFe.ID = QStringLiteral("NFe") + alfa;
    QStringList lidos = testpdf::codigos128(testpdf::pagina(pdf(*n), 1, 200));
    lidos.sort();
    // Each code holds 22 characters. Sorted, the second half comes first, because it begins with
    // "0010" and the first half with "3526".
    EXPECT_EQ(lidos, (QStringList{alfa.mid(22), alfa.left(22)}));
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiSimplificado);
    // The same rule applies to the simplified layout, here with its items back on.
    danfe.Etiqueta = false;
    lidos = testpdf::codigos128(testpdf::pagina(pdf(*n), 1, 200));
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{alfa.mid(22), alfa.left(22)}));
}

TEST_F(DANFeRL, RegrasDoSimplificado)
{
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiSimplificado);
    auto n = autorizada();
    // 16 instalments: 15 lines of 28 pixels.
    n->Cobr.Dup.Clear();
    for (int i = 1; i <= 16; ++i) {
        auto& d = n->Cobr.Dup.New();
        d.nDup = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        d.vDup = dec("10.00");
    }
    QStringList t = textos(*n);
    // Each instalment has its own caption, so the count gives the number of lines printed.
    EXPECT_EQ(t.count(QString::fromUtf8("Nº DUPLICATA")), 15);
    EXPECT_FALSE(t.contains("P16"));
    {
        // The form is built directly, without the driver, to get at the size of one of its bands.
        // It needs the note and the driver set before it is prepared.
        TfrlDANFeRLSimplificado f;
        f.fpNFe = n.get();
        f.fpDANFe = &danfe;
        (void)f.RLNFe.Preparar();
        // The height is read after preparation: 15 lines of 28 pixels make 420.
        EXPECT_EQ(f.RLNFe.Banda("rlbFatura")->Altura, 420);
    }
    // A note of no value: 0,00% of taxes.
    n->Total.ICMSTot.vNF = Currency();
    // The share is worked out by dividing by the note's total, so a total of zero needs its own
    // answer of 0,00%.
    EXPECT_TRUE(textos(*n).join(u'\n').contains("(0,00%)(Fonte: IBPT)"));
    // Cancelled in homologation: the later rule wins.
    n->procNFe.cStat = 101;
    t = textos(*n);
    EXPECT_TRUE(t.contains("NF-e CANCELADA"));
    // The fixture is a note of the test environment, so both notices would apply. The line has
    // room for one, and the cancellation takes it.
    EXPECT_FALSE(t.contains(QString::fromUtf8("HOMOLOGAÇÂO - SEM VALOR FISCAL")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Protocolo de Homologação de Cancelamento")));
    // FS-DA: the form of issue named, its notice on the status line.
    n->procNFe.cStat = 0;
    n->Ide.tpEmis = TFiscTipoEmissao::teFSDA;
    t = textos(*n);
    EXPECT_TRUE(t.contains("CONTINGENCIA FS-DA"));
    EXPECT_TRUE(t.contains("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"));
    // The colon is part of the expected text: with no protocol yet, the caption stands alone.
    EXPECT_TRUE(t.contains(QString::fromUtf8("Protocolo de Autorização:")));

    // The label with a logo of no size shows none.
    QTemporaryDir d;
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.save(d.filePath("logo.png"));
    danfe.Logo = d.filePath("logo.png");
    danfe.SetTipoDANFE(TFiscTipoImpressao::tiRetrato);
    danfe.Etiqueta = true;
    const TRLDocumento doc3 = documento(*n);
    // The logo file exists and is set, but both sizes are still zero, so no picture may appear on
    // the page.
    for (const TRLItem& i : doc3.Paginas[0].itens) EXPECT_NE(i.tipo, TRLItem::Tipo::Imagem);
    danfe.TamanhoLogoWidth = 60;
    danfe.TamanhoLogoHeight = 40;
    int imagens = 0;
    const TRLDocumento doc4 = documento(*n);
    // The comparison counts as 0 or 1, so the sum is the number of pictures on the page.
    for (const TRLItem& i : doc4.Paginas[0].itens) imagens += i.tipo == TRLItem::Tipo::Imagem;
    EXPECT_EQ(imagens, 1);
}

TEST_F(DANFeRL, EmitenteFontesFormularioEAdicionais)
{
    auto n = autorizada();
    // Returns a pointer into the document that was passed in. Assigning a new document to d makes
    // it invalid, which is why the items are looked up again after each change of settings.
    const auto itemDe = [](const TRLDocumento& d, const QString& texto) -> const TRLItem* {
        for (const TRLItem& i : d.Paginas[0].itens)
            if (i.tipo == TRLItem::Tipo::Texto && i.texto == texto) return &i;
        return nullptr;
    };
    // Searches by the beginning of the text, for an address that may be broken into lines once the
    // logo takes part of the width.
    const auto comecaCom = [](const TRLDocumento& d, const QString& inicio) -> const TRLItem* {
        for (const TRLItem& i : d.Paginas[0].itens)
            if (i.tipo == TRLItem::Tipo::Texto && i.texto.startsWith(inicio)) return &i;
        return nullptr;
    };
    // Returns the rectangles by value, so they can still be compared after d has been replaced.
    const auto imagens = [](const TRLDocumento& d) {
        std::vector<QRectF> r;
        for (const TRLItem& i : d.Paginas[0].itens)
            if (i.tipo == TRLItem::Tipo::Imagem) r.push_back(i.ret);
        return r;
    };
    const QString endereco = QString::fromUtf8("Rua Direita, 120 - Sé - CEP:01001-000 - São Paulo - SP");
    // No logo: the address under the name, from the same left edge.
    TRLDocumento d = documento(*n);
    const TRLItem* nome = itemDe(d, QString::fromUtf8("Mercado Bom Preço Ltda"));
    const TRLItem* end = itemDe(d, endereco);
    ASSERT_TRUE(nome && end);
    EXPECT_TRUE(imagens(d).empty());
    // A logo: at the left, the address beside it.
    QTemporaryDir dir;
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.save(dir.filePath("logo.png"));
    danfe.Logo = dir.filePath("logo.png");
    d = documento(*n);
    ASSERT_EQ(imagens(d).size(), 1u);
    const QRectF rLogo = imagens(d)[0];
    end = comecaCom(d, QStringLiteral("Rua Direita"));
    ASSERT_NE(end, nullptr);
    // One pixel of tolerance at the border between the logo and the address.
    EXPECT_GT(end->ret.left(), rLogo.right() - 1);
    // The expanded logo takes the box: no name, no address.
    danfe.ExpandeLogoMarca = true;
    d = documento(*n);
    EXPECT_EQ(itemDe(d, QString::fromUtf8("Mercado Bom Preço Ltda")), nullptr);
    EXPECT_EQ(itemDe(d, endereco), nullptr);
    ASSERT_EQ(imagens(d).size(), 1u);
    // Compared with the logo's width in the ordinary layout, measured before the option was
    // switched on.
    EXPECT_GT(imagens(d)[0].width(), rLogo.width());
    danfe.ExpandeLogoMarca = false;
    // An explicit logo size: the name alone, the address in one run with the phone.
    danfe.TamanhoLogoWidth = 60;
    danfe.TamanhoLogoHeight = 30;
    const QStringList t = textos(*n);
    EXPECT_TRUE(t.contains(QString::fromUtf8("Mercado Bom Preço Ltda")));
    // The address may be spread over several texts, so they are joined before the phone number is
    // searched for.
    EXPECT_TRUE(t.join(u' ').contains(QStringLiteral("(11)3333-4444")));
    // Zero means that no size is set. Leaving the values or the logo in place would change the
    // pages of the steps below.
    danfe.TamanhoLogoWidth = danfe.TamanhoLogoHeight = 0;
    danfe.Logo.clear();

    // Fonts: the family forced, the data fields' size and weight, the courier corrections.
    danfe.Fonte.Nome = nfArial;
    danfe.Fonte.Negrito = true;
    danfe.Fonte.TamanhoFonteDemaisCampos = 10;
    d = documento(*n);
    const TRLItem* natOp = itemDe(d, QString::fromUtf8("VENDA DE PRODUÇÃO DO ESTABELECIMENTO"));
    ASSERT_NE(natOp, nullptr);
    EXPECT_EQ(natOp->fonte.Nome, "Arial");
    EXPECT_EQ(natOp->fonte.Tamanho, 10);
    EXPECT_TRUE(natOp->fonte.Negrito);
    const TRLItem* info =
        itemDe(d, QString::fromUtf8("Pedido do cliente PC-7781. ICMS retido por substituição tributária."));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fonte.Nome, "Times New Roman"); // the free-text memos keep theirs
    danfe.Fonte.Nome = nfCourierNew;
    d = documento(*n);
    natOp = itemDe(d, QString::fromUtf8("VENDA DE PRODUÇÃO DO ESTABELECIMENTO"));
    ASSERT_NE(natOp, nullptr);
    EXPECT_EQ(natOp->fonte.Nome, "Courier New");
    // The size asked for is still 10. Courier New is wider than the other faces, and the data
    // fields get one size less.
    EXPECT_EQ(natOp->fonte.Tamanho, 9);
    EXPECT_EQ(itemDe(d, QString::fromUtf8("Nº 000.005.001"))->fonte.Nome, "Courier New");
    // Back to the default fonts, so the remaining steps are not affected.
    danfe.Fonte = TFonte();

    // Pre-printed continuous paper: the form's own parts are left out, the data stay.
    danfe.FormularioContinuo = true;
    const QStringList continuo = textos(*n);
    // Whole texts are compared, so a longer text that contains the word "DANFE" would not count as
    // a failure. The captions belong to the paper, which already has them printed.
    for (const char* a :
         {"DANFE", "IDENTIFICAÇAO DO EMITENTE", "CHAVE DE ACESSO", "0 - ENTRADA", "DATA DE RECEBIMENTO"})
        EXPECT_FALSE(continuo.contains(QString::fromUtf8(a))) << a;
    EXPECT_FALSE(continuo.join(u'\n').contains("RECEBEMOS DE"));
    EXPECT_TRUE(continuo.contains(QString::fromUtf8("Nº 000.005.001")));
    EXPECT_TRUE(continuo.contains("Casa das Tintas Comércio Ltda"));
    danfe.FormularioContinuo = false;

    // Delivery place, the service box, the item's own row of additional information.
    n->Entrega.xLgr = QStringLiteral("Rua do Depósito");
    // A number of "0" is left out of the delivery address, as it is for the recipient. The street
    // is therefore expected without a comma and a number.
    n->Entrega.nro = QStringLiteral("0");
    n->Entrega.xNome = QStringLiteral("Depósito Central");
    n->Emit.IM = QStringLiteral("1234567");
    n->Total.ISSQNtot.vServ = dec("100.00");
    // The bar breaks the text into lines, so "Lote 42" and "Validade 12/2027" are expected as two
    // separate texts.
    n->Det.Items(0).infAdProd = QStringLiteral("Lote 42|Validade 12/2027");
    danfe.ExibeInforAdicProduto = infSeparadamente;
    const QStringList r = textos(*n);
    EXPECT_TRUE(r.contains(QString::fromUtf8("INFORMAÇÕES DO LOCAL DE ENTREGA")));
    EXPECT_TRUE(r.contains(QString::fromUtf8("Rua do Depósito")));
    // Nothing was filled in for the pick-up place, so its box must be missing.
    EXPECT_FALSE(r.contains(QString::fromUtf8("INFORMAÇÕES DO LOCAL DE RETIRADA")));
    EXPECT_TRUE(r.contains(QString::fromUtf8("CÁLCULO DO ISSQN")));
    EXPECT_TRUE(r.contains("1234567"));
    EXPECT_TRUE(r.contains("Lote 42"));
    EXPECT_TRUE(r.contains("Validade 12/2027"));
    n->Emit.IM.clear();
    // The value of the services is still 100,00, but without the issuer's municipal registration
    // the box is dropped. The option set next brings it back without one.
    EXPECT_FALSE(textos(*n).contains(QString::fromUtf8("CÁLCULO DO ISSQN")));
    danfe.ExibeDadosISSQN = true;
    EXPECT_TRUE(textos(*n).contains(QString::fromUtf8("CÁLCULO DO ISSQN")));
}

TEST_F(DANFeRL, CanhotoComCodigoEscalaEMarcaDagua)
{
    auto n = autorizada();
    const QString chave = FiscDFeUtil::RemoverLiteralChave(n->infNFe.ID);
    // The stub with a barcode: the key read there and in the issuer block.
    danfe.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    const QString arq = pdf(*n);
    const QImage pagina = testpdf::pagina(arq, 1, 200);
    // The crop is given in fractions of the page: left, top, width and height. The first strip
    // covers the top 8.5%, the second goes from 9% to 18%. Comparing with a list of one key shows
    // that each strip has exactly one such code.
    EXPECT_EQ(testpdf::codigos128(testpdf::recorte(pagina, 0, 0, 1, 0.085)), QStringList{chave});   // the stub
    EXPECT_EQ(testpdf::codigos128(testpdf::recorte(pagina, 0, 0.09, 1, 0.09)), QStringList{chave}); // the issuer
    EXPECT_TRUE(testpdf::textoCorrido(arq).contains("RECEBEMOS DE"));
    // Back to the plain stub, since the positions compared below depend on what is above them.
    danfe.PosCanhotoLayout = TPosReciboLayout::prlPadrao;

    // A scale of 120 dots per inch against the layout's 96: everything a quarter larger.
    const auto posicao = [&](const QString& texto) {
        // Prepares the page again at each call, so the same text can be measured before and after
        // the scale is changed. An empty rectangle means that the text was not found.
        const TRLDocumento d = documento(*n);
        for (const TRLItem& i : d.Paginas[0].itens)
            if (i.texto == texto) return i.ret;
        return QRectF();
    };
    // The margin in pixels, about 18.9. It does not grow with the scale, so it has to come off
    // before the positions are compared.
    const double margem = 5 * 96 / 25.4;
    const QRectF normal = posicao("DADOS DA FATURA");
    danfe.AlterarEscalaPadrao = true;
    danfe.NovaEscala = 120;
    const QRectF escalado = posicao("DADOS DA FATURA");
    // The factor is 120 / 96 = 1.25. A text 400 pixels below the margin moves to 500 below it.
    EXPECT_NEAR(escalado.top() - margem, (normal.top() - margem) * 1.25, 0.01);
    danfe.AlterarEscalaPadrao = false;

    // The watermark behind the items, between the item header and the additional data.
    QTemporaryDir dir;
    QImage marca(300, 200, QImage::Format_RGB32);
    marca.fill(QColor(240, 240, 240));
    marca.save(dir.filePath("marca.png"));
    danfe.MarcadAgua = dir.filePath("marca.png");
    const TRLDocumento d = documento(*n);
    QRectF rMarca, rItem, rAdicionais;
    for (const TRLItem& i : d.Paginas[0].itens) {
        // No logo is set in this test, so a picture on the page can only be the watermark.
        if (i.tipo == TRLItem::Tipo::Imagem) rMarca = i.ret;
        if (i.texto == "TA18") rItem = i.ret;
        if (i.texto == "DADOS ADICIONAIS") rAdicionais = i.ret;
    }
    // Fatal, because with no watermark found the comparisons below would say nothing.
    ASSERT_FALSE(rMarca.isEmpty());
    EXPECT_GT(rMarca.top(), rItem.top());
    EXPECT_LT(rMarca.bottom(), rAdicionais.top());
}

// The event and voided-number reports of the A4 DANFE printer: what each event type shows, the
// note's data taken from the key, the PDF's title and keywords (pdfinfo) and one golden page each.
#include "common/base/Ambiente.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/DANFeEventoRL.h"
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

// The reports read the note's data from this key, so the expected texts depend on its digits: 35
// (state), 2605 (year and month, printed 05/26), the 14-digit CNPJ, 55 (model), 001 (series),
// 000005001 (number, printed 000.005.001). Changing a digit means changing the texts, file names
// and goldens below.
const QString kChave = QStringLiteral("35260511222333000181550010000050011000050013");

// Engine whose notes, events and voided range the tests fill directly. It owns the notes and hands
// out plain pointers, valid while the engine keeps the object. The event list is never null,
// though it may be empty, whereas a missing voided range is reported as null; the printer has to
// refuse both. A note index out of range throws from at().
class MotorEventos : public TFiscNFeServicoImpressao
{
public:
    // Owning pointers keep each note at the same address when the vector grows, so a pointer
    // already given to the printer stays good.
    std::vector<std::unique_ptr<TNFe>> notas;
    TFiscEventosImpressao eventos;
    std::optional<TFiscInutilizacaoImpressao> inut;
    int NotasFiscaisCount() const override { return int(notas.size()); }
    const TNFe* NotaFiscalImpressao(int i) const override { return notas.at(size_t(i)).get(); }
    QString GetURLQRCode(const TNFe&) const override { return {}; }
    QString GetURLConsultaNFCe(int, TFiscTipoAmbiente, double) const override { return {}; }
    const TFiscEventosImpressao* EventoNFe() const override { return &eventos; }
    const TFiscInutilizacaoImpressao* InutNFe() const override { return inut ? &*inut : nullptr; }
};

std::unique_ptr<TNFe> nota()
{
    auto n = nfefixtures::Criar(nfefixtures::NFeICMSSTTransporteDuplicatasIPI);
    // Replaces the fixture's key so that the note and the events made by evento() name the same
    // document.
    n->infNFe.ID = QStringLiteral("NFe") + kChave;
    return n;
}

// Builds an event with the fields common to the event types; the fields of one type are added by
// the caller. The Id is "ID", the event code, the key and the sequence 01, and the PDF's file name
// is later derived from it. The registration is three seconds after the event, so an expected
// 09:15:03 proves which of the two times was printed.
TFiscEventoImpressao evento(TFiscTipoEvento tipo, const QString& codigo, const QString& descricao)
{
    TFiscEventoImpressao e;
    e.Id = QStringLiteral("ID") + codigo + kChave + QStringLiteral("01");
    e.Tipo = tipo;
    e.tpEvento = codigo;
    e.DescEvento = descricao;
    e.chNFe = kChave;
    e.cOrgao = 35;
    e.tpAmb = TFiscTipoAmbiente::taHomologacao;
    e.dhEvento = QDateTime(QDate(2026, 5, 5), QTime(9, 15, 0), QTimeZone(-3 * 3600));
    e.versaoEvento = QStringLiteral("1.00");
    e.cStat = 135;
    e.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    e.nProt = QStringLiteral("135260000777888");
    e.dhRegEvento = QDateTime(QDate(2026, 5, 5), QTime(9, 15, 3), QTimeZone(-3 * 3600));
    return e;
}

// Puts the texts of all pages in one list, in page order. Each printed text stays an element of
// its own, which allows exact matches.
QStringList textos(const TRLDocumento& d)
{
    QStringList r;
    for (int p = 0; p < d.QuantidadePaginas(); ++p) r += d.Textos(p);
    return r;
}

// Shared setup for the reports. The clock is declared first and is thus in place before the
// printer exists, and the printer is declared last, so it is destroyed before the engine it points
// to.
class EventoRL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        danfe.SetFiscNFe(&motor);
        danfe.SetPathPDF(pasta.path());
        danfe.MostraPreview = false;
        danfe.Usuario = QStringLiteral("SUPERVISOR");
    }
    // Prepares the report without writing a file or a print job and returns its texts. n may be
    // null for an event whose note is not at hand.
    QStringList linhas(const TFiscEventoImpressao& e, const TNFe* n)
    {
        return textos(TfrlDANFeEventoRL::Preparar(&TfrlDANFeEventoRL::Criar<TfrlDANFeEventoRLRetrato>, danfe, e, n));
    }

    // Pins the printing time to 06/05/2026 08:00:00, which the footer texts and the golden pages
    // contain; with the real clock they would differ on each run.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 6), QTime(8, 0, 0)))};
    QTemporaryDir pasta;
    MotorEventos motor;
    TFiscNFeDANFeRL danfe;
};

} // namespace

TEST_F(EventoRL, BandasPorTipoDeEvento)
{
    using T = TFiscTipoEvento;
    struct Caso
    {
        // One row per event type: ajuste fills the fields that this type prints, contem lists what
        // must appear, and naoContem names the bands that must stay out.
        const char* nome;
        TFiscEventoImpressao ev;
        std::function<void(TFiscEventoImpressao&)> ajuste;
        QStringList contem;
        QStringList naoContem;
    } casos[] = {
        {"carta de correção",
         evento(T::teCCe, "110110", "Carta de Correção"),
         [](TFiscEventoImpressao& e) {
             e.xCondUso =
                 QStringLiteral("A Carta de Correcao e disciplinada ... com: I - as variaveis; II - a correcao");
             e.xCorrecao = QStringLiteral("Onde se lê peso 10 kg|leia-se 12 kg");
         },
         {"Carta de Correção", "CONDIÇÕES DE USO", "A Carta de Correcao e disciplinada ... com:",
          "I - as variaveis; II - a correcao", "CORREÇÃO", "Onde se lê peso 10 kg", "leia-se 12 kg"},
         {"JUSTIFICATIVA"}},
        {"cancelamento",
         evento(T::teCancelamento, "110111", "Cancelamento"),
         [](TFiscEventoImpressao& e) { e.xJust = QStringLiteral("Erro na digitação do pedido"); },
         {"JUSTIFICATIVA", "Erro na digitação do pedido"},
         {"CONDIÇÕES DE USO", "CORREÇÃO"}},
        {"EPEC",
         evento(T::teEPECNFe, "110140", "EPEC"),
         [](TFiscEventoImpressao& e) {
             e.destCNPJCPF = QStringLiteral("52998224725");
             // fromInt takes whole units, so this prints as 1.234,00.
             e.vNF = Currency::fromInt(1234);
             // fromRaw counts ten-thousandths: 2221200 is 222,12. The ICMS ST is left unset and
             // still prints, as 0,00.
             e.vICMS = Currency::fromRaw(2221200);
         },
         {"EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", "DESCRIÇÃO", "Destinatário    : 52998224725",
          "Valor da Nota   : 1.234,00", "Valor do ICMS   : 222,12", "Valor do ICMS ST: 0,00"},
         {"JUSTIFICATIVA", "CORREÇÃO"}},
        {"comprovante de entrega",
         evento(T::teComprEntregaNFe, "110130", "Comprovante de Entrega da NF-e"),
         [](TFiscEventoImpressao& e) {
             e.xNome = QStringLiteral("José Recebedor");
             // No zone is given here, and the expected text is the plain ISO form without an
             // offset.
             e.dhEntrega = QDateTime(QDate(2026, 5, 5), QTime(16, 40, 12));
             e.nDoc = QStringLiteral("12345678");
         },
         {"DESCRIÇÃO", "Destinatário: José Recebedor", "Data/Hora   : 2026-05-05T16:40:12", "Num. Doc.   : 12345678",
          "JUSTIFICATIVA", "CORREÇÃO"},
         {}},
    };
    auto n = nota();
    for (auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.ajuste(c.ev);
        const QStringList l = linhas(c.ev, n.get());
        const QString tudo = l.join(u'\n');
        // Wanted texts may be part of a longer line, so they are sought in the joined text.
        // Unwanted band titles are compared with whole elements, so that the same word inside a
        // sentence does not count as the band.
        for (const QString& s : c.contem)
            EXPECT_TRUE(tudo.contains(s)) << s.toStdString() << "\n" << tudo.toStdString();
        for (const QString& s : c.naoContem)
            EXPECT_FALSE(l.contains(s)) << s.toStdString() << "\n" << tudo.toStdString();
        // the note's number, model, series and month from the key; the issuer and recipient bands
        for (const char* s :
             {"MODELO", "55", "SÉRIE", "001", "NÚMERO", "000.005.001", "MÊS / ANO DA EMISSÃO", "05/26",
              "3526 0511 2223 3300 0181 5500 1000 0050 0110 0005 0013", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
              "135 - Evento registrado e vinculado a NF-e", "05/05/2026 09:15:03", "EMITENTE",
              "DESTINATÁRIO / REMETENTE", "DATA / HORA DA IMPRESSÃO: 06/05/2026 08:00:00 - SUPERVISOR"})
            EXPECT_TRUE(l.contains(QString::fromUtf8(s))) << s << "\n" << tudo.toStdString();
    }
    // without the note: no issuer or recipient; an answer without status or registration
    TFiscEventoImpressao e = evento(T::teCancelamento, "110111", "Cancelamento");
    // Status 0 and an invalid date stand for an event that has no answer yet; the "135 - " line
    // must then not appear, although xMotivo is still filled.
    e.cStat = 0;
    e.dhRegEvento = QDateTime();
    const QStringList l = linhas(e, nullptr);
    EXPECT_FALSE(l.contains(QStringLiteral("EMITENTE")));
    EXPECT_FALSE(l.contains(QStringLiteral("DESTINATÁRIO / REMETENTE")));
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral("135 - ")));
    // The key comes from the event itself, so it prints without the note.
    EXPECT_TRUE(l.contains(QStringLiteral("3526 0511 2223 3300 0181 5500 1000 0050 0110 0005 0013")));
}

TEST_F(EventoRL, PDFsDoMotorComTituloPalavrasChaveEGolden)
{
    motor.notas.push_back(nota());
    TFiscEventoImpressao cce = evento(TFiscTipoEvento::teCCe, "110110", "Carta de Correção");
    cce.xCondUso = QStringLiteral("A Carta de Correcao e disciplinada pelo paragrafo 1o-A ... com: I - as variaveis");
    cce.xCorrecao = QStringLiteral("Peso bruto correto: 12 kg");
    motor.eventos.Evento << cce;
    danfe.ImprimirEVENTOPDF();
    // The file name is the event's Id without its "ID" prefix, followed by "-procEventoNFe.pdf".
    const QString arq = danfe.ArquivoPDF();
    EXPECT_EQ(arq, pasta.filePath(QStringLiteral("110110") + kChave + QStringLiteral("01-procEventoNFe.pdf")));
    // Stops the test here if there is no file, since the checks that follow read it with external
    // tools.
    ASSERT_TRUE(QFile::exists(arq));
    EXPECT_EQ(testpdf::campoInfo(arq, QStringLiteral("Title")), QStringLiteral("Evento - Nota fiscal nº 000.005.001"));
    const QString xmp = testpdf::info(arq, true);
    EXPECT_TRUE(xmp.contains(QStringLiteral("Número:000.005.001; Data de emissão: ") +
                             FiscTextoRelatorio::FormatDateBr(motor.notas[0]->Ide.dEmi) +
                             QStringLiteral("; Destinatário: Casa das Tintas")))
        << xmp.toStdString();
    EXPECT_TRUE(testpdf::codigos128(testpdf::pagina(arq, 1, 150)).contains(kChave))
        << testpdf::codigos(testpdf::pagina(arq, 1, 150)).join(u'|').toStdString();
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 70), testimpressao::golden("evento_cce.png"));

    // print: one job per event, each with its note; a stream holds the note's event
    testsupport::TRLDestinoGravador* destino = nullptr;
    // From here on, print jobs are recorded in destino instead of reaching a printer. troca has to
    // stay in scope for as long as the recorder is used.
    auto troca = testsupport::InstalarDestinoGravador(destino);
    // Added to the correction letter already in the list, which makes two jobs; index 1 below is
    // this cancellation.
    motor.eventos.Evento << evento(TFiscTipoEvento::teCancelamento, "110111", "Cancelamento");
    danfe.ImprimirEVENTO();
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_TRUE(destino->trabalhos[1].documento.Textos(0).contains(QStringLiteral("EMITENTE")));
    QBuffer b;
    // The buffer is handed over unopened. A QBuffer takes writes only while open, so the call has
    // to open it itself.
    danfe.ImprimirEVENTOPDF(b, motor.notas[0].get());
    EXPECT_TRUE(b.data().startsWith("%PDF"));

    // The engine still returns a list, but an empty one, and that must be refused like a missing
    // event.
    motor.eventos.Evento.clear();
    EXPECT_EQ(testsupport::MensagemDe([&] { danfe.ImprimirEVENTO(); }), QStringLiteral("Evento não informado"));
}

TEST_F(EventoRL, InutilizacaoDe10a15)
{
    TFiscInutilizacaoImpressao i;
    i.Id = QStringLiteral("ID352611222333000181550010000000100000000015");
    i.cUF = 35;
    i.tpAmb = TFiscTipoAmbiente::taHomologacao;
    i.ano = 26;
    i.modelo = 55;
    // Unlike the event report, which prints 001 from the key, this report takes the series from
    // the number and prints a plain 1.
    i.serie = 1;
    i.nNFIni = 10;
    i.nNFFin = 15;
    i.cStat = 102;
    i.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    i.nProt = QStringLiteral("135260000999111");
    i.dhRecbto = QDateTime(QDate(2026, 5, 5), QTime(11, 0, 0), QTimeZone(-3 * 3600));
    i.xJust = QStringLiteral("Falha no sistema pulou a numeração");
    // This must run before motor.inut is set: while the optional is empty the engine returns null,
    // which is the case being checked.
    EXPECT_EQ(testsupport::MensagemDe([&] { danfe.ImprimirINUTILIZACAO(); }),
              QStringLiteral("Inutilização não informada"));
    motor.inut = i;
    // The range is passed directly and without a note, so this step does not depend on the engine;
    // the PDF calls further down do fetch it from there.
    const QStringList l =
        textos(TfrmNFeDAInutRL::Preparar(&TfrmNFeDAInutRL::Criar<TfrmNFeDAInutRLRetrato>, danfe, i, nullptr));
    for (const char* s :
         {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "INUTILIZAÇÃO DE NUMERAÇÃO", "ORGÃO", "35",
          "HOMOLOGAÇÃO - SEM VALOR FISCAL", "MODELO", "55", "SÉRIE", "1", "ANO", "26", "NÚMERAÇÃO INUTILIZADA",
          "10 a 15", "135260000999111 05/05/2026 11:00:00", "102 - Inutilizacao de numero homologado",
          "Falha no sistema pulou a numeração", "DATA E HORA DA IMPRESSÃO: 06/05/2026 08:00:00"})
        EXPECT_TRUE(l.contains(QString::fromUtf8(s))) << s << "\n" << l.join(u'\n').toStdString();
    danfe.ImprimirINUTILIZACAOPDF();
    const QString arq = danfe.ArquivoPDF();
    EXPECT_EQ(arq, pasta.filePath(QStringLiteral("352611222333000181550010000000100000000015-procInutNFe.pdf")));
    EXPECT_TRUE(testpdf::textoCorrido(arq).contains(QStringLiteral("10 a 15")));
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 70), testimpressao::golden("inutilizacao.png"));
    // with a note: its title in the PDF
    auto n = nota();
    // The title now names the note, with the number 000.005.001 from its key, while the voided
    // range still comes from the engine.
    danfe.ImprimirINUTILIZACAOPDF(n.get());
    EXPECT_EQ(testpdf::campoInfo(danfe.ArquivoPDF(), QStringLiteral("Title")),
              QStringLiteral("Inutilização - Nota fiscal nº 000.005.001"));
}

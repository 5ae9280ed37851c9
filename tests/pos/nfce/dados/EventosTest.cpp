// The data module's cancellation, correction letter, voiding and deletion of an open NF-e
// against the local tax authority, with the dialog answers scripted.
#include "tests/support/dmnfe/BaseSefaz.h"

#include "pos/nfce/dados/TransmissorNFCe.h"

#include "tests/support/relatorio/DestinoGravador.h"

#include <QDirIterator>

using testenfce::BaseSefaz;
using testsupport::SefazLocal;

// Takes notes through TdmNFe's events against SefazLocal, an authority that answers with success
// unless a script is queued. A script given to programar() serves the next request of that
// service, so it must be set just before the call it is meant for. The tests then compare three
// things: what was sent, what the note's row holds and what was printed. The key that autorizada()
// leaves in chave is shared by the steps that follow it.
class Eventos : public BaseSefaz
{
protected:
    // An authorised NFC-e: its processed XML and its row.
    QString autorizada(int numero, int codigo)
    {
        TdmNFe& m = moduloSefaz();
        m.ConfiguraNFe("NFCe");
        nota(m.FiscNFe, numero);
        // Works on the module's own engine, the one the later events use.
        TTransmissorNFCe t(&m.FiscNFe);
        const TResultadoTransmissaoNFCe r = t.Enviar("1", false, true);
        EXPECT_EQ(r.cStat, 100);
        dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, SITUACAO, CHAVE, PROTOCOLO, XML) VALUES (?, 'T', ?, ?, ?)",
                       {codigo, r.Chave, r.Protocolo, r.XMLAssinado});
        // Overwritten by each call, so a test that authorises a second note must finish its checks
        // on the first key before that.
        chave = r.Chave;
        return r.XMLAssinado;
    }
    // Returns the message of the exception, or a marker if none is thrown, so a missing exception
    // shows up as a readable mismatch. Exceptions outside EFiscException pass through and fail the
    // test.
    QString mensagemDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EFiscException& e) {
            return e.Message();
        }
        return QStringLiteral("<nenhuma exceção>");
    }
    // Trims the padding of fixed-width columns. A missing row reads as an empty string, so it
    // looks like an empty column.
    QString texto(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toString().trimmed(); }
    QString chave;
};

// Follows one cancellation through refusal before sending, refusal by the authority and
// registration, and then checks the two ways of printing it.
TEST_F(Eventos, Cancelamento)
{
    definir("PATHCAN", pasta.filePath("cancelamentos"));
    const QString xml = autorizada(901, 61);
    TdmNFe& m = modulo();

    // 14 characters and blanks: refused before anything is sent.
    EXPECT_EQ(mensagemDe([&] { (void)m.CancelaNFe(xml, "  14 caracteres ", 61, "NFCe", "C"); }),
              QString::fromUtf8("A justificativa de cancelamento deve ter no mínimo 15 caracteres."));
    // With its blanks the text is 16 long and without them 13, so the length must be measured
    // after trimming. No request may have left.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RecepcaoEvento), 0);

    // Past the deadline: the two-line message, the row as it was.
    SefazLocal::Roteiro r501;
    // This is the status of the event itself, inside an answer that was otherwise accepted; cStat,
    // used for voiding below, is the status of the answer.
    r501.cStatProtocolo = 501;
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r501);
    EXPECT_EQ(mensagemDe([&] { (void)m.CancelaNFe(xml, "Venda cancelada a pedido do cliente", 61, "NFCe", "C"); }),
              QString::fromUtf8(
                  "Falha técnica no Cancelamento: O prazo legal para cancelamento de NFCe (30 minutos) expirou.\n"
                  "Para estornar essa venda, realize uma NFe de Devolução."));
    EXPECT_EQ(texto("SELECT SITUACAO FROM NFCE_MASTER WHERE CODIGO = 61"), "T");

    // Registered: the status the caller gave, the event's protocol, the note kept as the note.
    ASSERT_TRUE(m.CancelaNFe(xml, "Venda cancelada a pedido do cliente", 61, "NFCe", "C"));
    QSqlQuery q = dados->Executa(
        "SELECT SITUACAO, CHAVE, PROTOCOLO, XML, XML_CANCELAMENTO, FLAG FROM NFCE_MASTER WHERE CODIGO = 61");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "C");
    EXPECT_EQ(q.value(1).toString(), chave);
    const auto eventos = sefaz.eventos();
    ASSERT_FALSE(eventos.empty());
    // The event's protocol replaces the authorisation's in PROTOCOLO, while the key stays the
    // same.
    EXPECT_EQ(q.value(2).toString(), eventos.back().nProt);
    EXPECT_EQ(eventos.back().tpEvento, "110111");
    EXPECT_TRUE(q.value(3).toString().contains("<nfeProc"));
    EXPECT_TRUE(q.value(4).toString().contains("<nfeProc"));
    // XML_CANCELAMENTO holds the note again and not the event, which is found just in the folder
    // searched below.
    EXPECT_FALSE(q.value(4).toString().contains("procEventoNFe"));
    EXPECT_EQ(q.value(5).toString().trimmed(), "N");
    // The processed event is kept in the events folder.
    bool achou = false;
    // Searches subfolders too, because the default settings split files by month and by CNPJ.
    QDirIterator it(pasta.filePath("cancelamentos"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) achou = achou || it.next().endsWith("-procEventoNFe.xml");
    EXPECT_TRUE(achou);

    // An A4 terminal: the registered cancellation prints the page marked "NF-e CANCELADA" (the
    // receipt's printer was chosen before, as the screens do).
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    const QString outra = autorizada(903, 63);
    m.ImpressoraA4NFCe();
    ASSERT_TRUE(m.CancelaNFe(outra, "Venda cancelada a pedido do cliente", 63, "NFCe", "C"));
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_TRUE(destino->trabalhos[0].documento.Textos(0).contains("NF-e CANCELADA"));
    // The mark is taken off after printing; left on, the next valid receipt from this component
    // would come out as cancelled.
    EXPECT_FALSE(m.FiscNFeDANFCeFortesA41.Cancelada);

    // The reprint of the cancelled receipt on the roll: its cancellation mark, and no PDF asked.
    definirTerminal("TIPOIMPRESSORA", "2");
    m.ImprimirNFe(xml, "C", "NFCe", Currency(), Currency(), Currency());
    EXPECT_TRUE(m.FiscPosPrinter1.UltimoTexto().contains("CANCELAMENTO", Qt::CaseInsensitive))
        << m.FiscPosPrinter1.UltimoTexto().left(600).toStdString();
}

// Sends three letters for one note, each with its own sequence number: a plain one, a printed one
// and a refused one.
TEST_F(Eventos, CartaDeCorrecaoDeEmpresaComCPF)
{
    autorizada(902, 62);
    dados->Executa("UPDATE EMPRESA SET TIPO = 'F' WHERE CODIGO = 7");
    TdmNFe& m = moduloSefaz();
    ASSERT_TRUE(m.CartaCorrecao(chave, "123.456.789-09", 1, "Correcao do endereco de entrega do cliente", "NFCe"));
    // Ends with the last event request, since each match replaces the one before.
    QString pedido;
    for (const auto& r : sefaz.requisicoes())
        if (r.servico == SefazLocal::Servico::RecepcaoEvento) pedido = r.mensagem;
    // The CPF loses its punctuation and its 11 digits are padded with zeros to 14, so it still
    // travels in the CNPJ tag.
    EXPECT_TRUE(pedido.contains("<CNPJ>00012345678909</CNPJ>")) << pedido.toStdString();
    EXPECT_EQ(sefaz.eventos().back().tpEvento, "110110");

    // With the A4 DANFE as the engine's printer the letter prints as its event report.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    m.ImpressoraA4NFe();
    // Set after the printer is chosen, so that choosing it cannot turn the preview on again and
    // hold the test.
    m.FiscNFeDANFeRL1.MostraPreview = false;
    ASSERT_TRUE(m.CartaCorrecao(chave, "123.456.789-09", 2, "Correcao do bairro do cliente", "NFCe"));
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    const QStringList t = destino->trabalhos[0].documento.Textos(0);
    EXPECT_TRUE(t.contains("CONDIÇÕES DE USO")) << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains("CORREÇÃO"));
    EXPECT_TRUE(t.join('\n').contains("Correcao do bairro do cliente"));

    // Refused by the authority: "Erro:" and the reason.
    SefazLocal::Roteiro recusa;
    recusa.cStatProtocolo = 573;
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, recusa);
    EXPECT_TRUE(mensagemDe([&] {
                    (void)m.CartaCorrecao(chave, "123.456.789-09", 3, "Outra correcao do endereco", "NFCe");
                }).startsWith("Erro:\n"));
}

TEST_F(Eventos, Inutilizacao)
{
    TdmNFe& m = moduloSefaz();
    const QString cnpj = "12345678000195";
    // The text is 12 characters long and is refused locally.
    EXPECT_EQ(mensagemDe([&] { (void)m.Inutilizar("curta demais", cnpj, "2024", "65", "1", 10, 12, "NFCe"); }),
              QString::fromUtf8("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
    EXPECT_TRUE(m.Inutilizar("Numeracao pulada por falha", cnpj, "2024", "65", "1", 10, 12, "NFCe"));
    SefazLocal::Roteiro jaPedida;
    // The range was already voided. That is the state asked for, so the call returns true and a
    // repeated request does no harm.
    jaPedida.cStat = 563;
    sefaz.programar(SefazLocal::Servico::Inutilizacao, jaPedida);
    EXPECT_TRUE(m.Inutilizar("Numeracao pulada por falha", cnpj, "2024", "65", "1", 10, 12, "NFCe"));
    SefazLocal::Roteiro recusa;
    recusa.cStat = 241;
    recusa.xMotivo = "Rejeicao: Um numero da faixa ja foi utilizado";
    sefaz.programar(SefazLocal::Servico::Inutilizacao, recusa);
    // Other refusals throw with the code and the reason joined by a bar.
    EXPECT_EQ(
        mensagemDe([&] { (void)m.Inutilizar("Numeracao pulada por falha", cnpj, "2024", "65", "1", 13, 13, "NFCe"); }),
        "241|Rejeicao: Um numero da faixa ja foi utilizado");
}

// An open note that is the last of its series is deleted and its number reused. An older one would
// leave a gap, so the operator is asked to void the number instead.
TEST_F(Eventos, ExclusaoDeNotaAberta)
{
    TdmNFe& m = moduloSefaz();
    // Takes the next number of the series and stores a note with it, so the order of the calls
    // decides which note is the last.
    auto novaNota = [&](int codigo, const char* situacao) {
        const int numero = dados->ProximoNumeroFiscal("55", 7, "1", 1, false);
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, SITUACAO, DATA_EMISSAO) "
                       "VALUES (?, 7, ?, '1', ?, '2024-05-10')",
                       {codigo, numero, QString::fromLatin1(situacao)});
        return numero;
    };
    const QDate emissao(2024, 5, 10);
    const QString padrao = "Numeracao de nota iniciada e abandonada sem emissao";
    struct Caso
    {
        const char* nome;
        // Answers in the order of the dialogs: 0 accepts the question and 1 declines it, then
        // comes the justification, where a null means that the prompt was cancelled.
        QVector<QVariant> respostas;
        // Queues a refusal for the case; left empty, the authority accepts.
        std::function<void()> roteiro;
        TExclusaoNotaAberta esperado;
        const char* situacaoFinal; // "" when the row is gone
        int dialogos;              // the question, the justification prompt, the closing message
    };
    const Caso casos[] = {
        {"operador nao quer inutilizar", {1}, {}, TExclusaoNotaAberta::enMantidaAberta, "1", 1},
        {"justificativa cancelada", {0, QVariant()}, {}, TExclusaoNotaAberta::enMantidaAberta, "1", 2},
        {"justificativa curta", {0, QString("curta")}, {}, TExclusaoNotaAberta::enMantidaAberta, "1", 3},
        {"inutilizada", {0, padrao}, {}, TExclusaoNotaAberta::enInutilizada, "5", 3},
        {"recusada pela sefaz",
         {0, padrao},
         [&] {
             SefazLocal::Roteiro r;
             r.cStat = 241;
             sefaz.programar(SefazLocal::Servico::Inutilizacao, r);
         },
         TExclusaoNotaAberta::enMantidaAberta,
         "1",
         3},
    };
    // Each case uses two codes, the odd one for the older note and the even one for the newer: 201
    // and 202, then 203 and 204. The last check relies on 202.
    int codigo = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An older note that is no longer the last of the series.
        const int antiga = ++codigo;
        const int numero = novaNota(antiga, "1");
        novaNota(++codigo, "2");
        dialogos->respostas = c.respostas;
        // Cleared for each case, since the number of dialogs is compared.
        dialogos->registros.clear();
        // Calling an empty std::function throws, hence the test.
        if (c.roteiro) c.roteiro();
        EXPECT_EQ(m.ExcluirNotaAberta(antiga, 7, "1", numero, emissao), c.esperado);
        // A voided note keeps its row with status 5, so the number stays accounted for; in the
        // other cases the row remains open with 1.
        EXPECT_EQ(texto("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?", {antiga}), c.situacaoFinal);
        ASSERT_EQ(dialogos->registros.size(), c.dialogos);
        EXPECT_EQ(dialogos->registros[0].titulo, QString::fromUtf8("Numeração fiscal"));
        EXPECT_TRUE(dialogos->registros[0].texto.startsWith(
            QString::fromUtf8("O número %1 (série 1) já não é o último da série.").arg(numero)));
    }

    // Still the last of its series: deleted and the number given back, without a question.
    dialogos->registros.clear();
    const int ultimo = novaNota(++codigo, "1");
    EXPECT_EQ(m.ExcluirNotaAberta(codigo, 7, "1", ultimo, emissao), TExclusaoNotaAberta::enExcluida);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_FALSE(dados->Valor("SELECT CODIGO FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).isValid());
    // Asking for the next number returns the same one, which proves that the deletion gave it
    // back.
    EXPECT_EQ(dados->ProximoNumeroFiscal("55", 7, "1", 1, false), ultimo);

    // An authorised note: nothing asked, nothing changed.
    EXPECT_EQ(m.ExcluirNotaAberta(202, 7, "1", 0, emissao), TExclusaoNotaAberta::enMantidaAberta);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_TRUE(textoDosLogs().contains("numero inutilizado na exclusao de nota aberta"));
}

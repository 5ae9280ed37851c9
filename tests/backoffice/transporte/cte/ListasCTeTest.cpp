// What the road CT-e list and the CT-e OS list share, at the local tax authority in strict mode
// over mutual TLS: the recovery of a CT-e OS whose answer was lost (through the road list's
// routine), its correction letters (every correction repeated) with the event's printed page, the
// DACTE OS (the key in groups of four, the parties, the QR text and the Code 128 of the key), the
// cancellation's event page, the DACTE by WhatsApp as a sealed queue row from both lists, the
// e-mail with the XML and the DACTE from both lists, the list report as a PDF of the listed rows,
// and the terminal check.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/email/telas/FrmEmail.h"
#include "backoffice/transporte/cte/EventosCTe.h"
#include "backoffice/transporte/cte/ListaCTe.h"
#include "backoffice/transporte/cte/telas/ComumCTe.h"
#include "backoffice/transporte/cte/telas/FrmConsCTe.h"
#include "backoffice/transporte/cte/telas/FrmConsCTeOS.h"
#include "common/cripto/Crypt.h"
#include "common/integracao/TalvaneSelo.h"
#include "common/relatorios/WhatsApp.h"
#include "common/ui/RegistroTelas.h"
#include "fiscal/cte/print/DACTe.h"
#include "fiscal/cte/reader/CTeXmlReader.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/SmtpTeste.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/relatorio/DestinoGravador.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ctetestes;
using testsupport::SefazLocal;
using transporte::TEdicaoCTeOS;
using transporte::TListaCTeOS;
using transporte::TfrmConsCTe;

namespace {

class ListasCTeTeste : public BaseCTe
{
protected:
    const QByteArray chaveSelo = "chave-do-selo-da-loja-para-testes";

    void SetUp() override
    {
        BaseCTe::SetUp();
        prepararOS();
        moduloCTe();
        troca.emplace(testsupport::InstalarDestinoGravador(destino));
        TTalvaneSelo::DefinirChave(chaveSelo);
        TWhatsApp::DefinirTrava(pasta.filePath(QStringLiteral("Talvane.lock")));
        // Never the real messaging program.
        TWhatsApp::DefinirCaminhoServidor(pasta.filePath(QStringLiteral("sem-talvane/Talvane")));
        for (const char* tela : {"MnCTE", "MnCTEOS"})
            if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = ?", {QString::fromLatin1(tela)}).isValid())
                dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                               "FROM TELAS), ?, ?, 1, 0, 'S')",
                               {QString::fromLatin1(tela), QString::fromLatin1(tela)});
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA IN ('MnCTE', 'MnCTEOS')");
        dados->Commit();
        dados->idUsuario = 1;
    }
    void TearDown() override
    {
        TWhatsApp::DefinirTrava({});
        TWhatsApp::DefinirCaminhoServidor({});
        TTalvaneSelo::DefinirChave({});
        troca.reset();
        BaseCTe::TearDown();
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    QString coluna(const char* c, int codigo)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM CTE_MASTER WHERE CODIGO = ?").arg(QString::fromLatin1(c)), {codigo}).toString();
    }
    // A CT-e OS authorised at the local authority; its code.
    int osAutorizado()
    {
        TEdicaoCTeOS e(*dados);
        comporOS(e);
        EXPECT_TRUE(e.Gravar());
        EXPECT_TRUE(TListaCTeOS(*dados).Transmitir(e.Codigo(), moduloCTe()));
        EXPECT_EQ(situacao(e.Codigo()), "2");
        return e.Codigo();
    }
    // A road CT-e authorised at the local authority; its code.
    int rodoviarioAutorizado()
    {
        transporte::TEdicaoCTe e(*dados);
        compor(e);
        EXPECT_TRUE(e.Gravar());
        EXPECT_TRUE(e.Transmitir(moduloCTe()));
        return e.Codigo();
    }
    static QString grupos(const QString& chave)
    {
        QString g;
        for (int i = 0; i < 44; i += 4) g += (g.isEmpty() ? QString() : QStringLiteral(" ")) + chave.mid(i, 4);
        return g;
    }
    static QString qrDo(const QString& xml)
    {
        const QString qr = xml.mid(xml.indexOf(QStringLiteral("<qrCodCTe>")) + 10);
        return qr.left(qr.indexOf(QStringLiteral("</qrCodCTe>"))).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    // The event detail of the last request, with the CT-e namespace (checked alone).
    QString detalheCCe() const
    {
        const QString m = sefaz.requisicoes().back().mensagem;
        const QString det = m.mid(m.indexOf(QStringLiteral("<evCCeCTe")));
        return det.left(det.indexOf(QStringLiteral("</evCCeCTe>")) + 11)
            .replace(QStringLiteral("<evCCeCTe>"), QStringLiteral("<evCCeCTe xmlns=\"http://www.portalfiscal.inf.br/cte\">"));
    }
    int filas() { return dados->Valor("SELECT COUNT(*) FROM MENSAGEM_ZAP").toInt(); }

    testsupport::TRLDestinoGravador* destino = nullptr;
    std::optional<TServico<TRLDestino>::Troca> troca;
};

} // namespace

// A CT-e OS whose answer was lost (its row still open with the signed document only) is queried
// by the road list's routine: authorised, it becomes "2" with the protocol and the processed
// document (valid against the schema), its XML is written, its DACTE printed and kept; another
// answer shows the status and changes nothing; a row without a document is refused.
TEST_F(ListasCTeTeste, RecuperarCTeOS)
{
    const int codigo = osAutorizado();
    const QString protocolo = coluna("PROTOCOLO", codigo);
    const QString chave = coluna("CHAVE", codigo);
    const QString processado = coluna("XML", codigo);
    const qsizetype i = processado.indexOf(QStringLiteral("<CTeOS "));
    const QString assinado = processado.mid(i, processado.indexOf(QStringLiteral("</CTeOS>")) + 8 - i);
    dados->Executa("UPDATE CTE_MASTER SET SITUACAO = '1', PROTOCOLO = NULL, XML = ?, DATA = ? WHERE CODIGO = ?",
                   {assinado, QDate::currentDate().addDays(-3), codigo});
    TListaCTeOS l(*dados);

    // Unknown at the authority: the answer is shown, the row stays as it was.
    SefazLocal::Roteiro desconhecida;
    desconhecida.cStat = 217;
    sefaz.programar(SefazLocal::Servico::CTeConsulta, desconhecida);
    dialogos->registros.clear();
    EXPECT_FALSE(l.Recuperar(codigo, moduloCTe()));
    ASSERT_FALSE(mensagens().isEmpty());
    EXPECT_TRUE(mensagens().last().startsWith(QStringLiteral("Status:\n217-"))) << mensagens().last().toStdString();
    EXPECT_EQ(situacao(codigo), "1");
    EXPECT_TRUE(destino->trabalhos.empty());

    dialogos->registros.clear();
    ASSERT_TRUE(l.Recuperar(codigo, moduloCTe())) << mensagens().join('\n').toStdString();
    EXPECT_EQ(mensagens().last(), QStringLiteral("CTe Recuperado com sucesso!"));
    EXPECT_EQ(situacao(codigo), "2");
    EXPECT_EQ(coluna("PROTOCOLO", codigo), protocolo);
    EXPECT_EQ(coluna("CHAVE", codigo), chave);
    EXPECT_EQ(dados->Valor("SELECT DATA FROM CTE_MASTER WHERE CODIGO = ?", {codigo}).toDate(), QDate::currentDate());
    const QString xml = coluna("XML", codigo);
    EXPECT_TRUE(xml.contains(QStringLiteral("<cteOSProc"))) << xml.left(120).toStdString();
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procCTeOS_v4.00.xsd"), xml), QString());
    // The DACTE printed and kept, the XML in the CT-e folder.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_FALSE(destino->trabalhos[0].visualizacao);
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("cte-pdf/") + chave + QStringLiteral("-cte.PDF"))));
    bool gravado = false;
    for (QDirIterator it(pasta.filePath(QStringLiteral("cte")), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        gravado = gravado || it.next().endsWith(chave + QStringLiteral("-cte.xml"));
    EXPECT_TRUE(gravado);

    // Nothing to query: refused, not sent.
    dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, TOTAL) "
                   "VALUES (90, 7, 90, 1, 67, '1', CURRENT_DATE, 10)");
    const size_t pedidos = sefaz.requisicoes().size();
    EXPECT_FALSE(l.Recuperar(90, moduloCTe()));
    EXPECT_EQ(mensagens().last(), QString::fromUtf8("Este CT-e não tem documento gerado para consultar."));
    EXPECT_EQ(situacao(90), "1");
    EXPECT_EQ(sefaz.requisicoes().size(), pedidos);
}

// Two correction letters of a CT-e OS: the second goes with sequence 2 and both corrections
// (the earlier one is not lost), valid against the event schema; from the list's panel the
// registered letter prints its page, whose PDF shows the key in groups of four and the corrections.
TEST_F(ListasCTeTeste, CartaDeCorrecaoDoCTeOS)
{
    const int codigo = osAutorizado();
    const QString chave = coluna("CHAVE", codigo);
    TListaCTeOS l(*dados);
    l.Cartas().NovaCarta(codigo, QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("PRESTACAO DE SERVICO"));
    ASSERT_TRUE(l.Cartas().EnviarCarta(codigo, moduloCTe()));

    TfrmConsCTe f(*dados, QStringLiteral("MnCTEOS"));
    f.show();
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F8);
    ASSERT_TRUE(f.pnlCarta->isVisible());
    EXPECT_EQ(f.pnlCarta->DBGridCarta->rowCount(), 1);
    f.pnlCarta->edtGrupo->setText(QStringLiteral("compl"));
    f.pnlCarta->edtCampo->setText(QStringLiteral("xObs"));
    f.pnlCarta->edtValor->setText(QStringLiteral("SAIDA AS 7 HORAS"));
    f.pnlCarta->btnAdicionarCarta->click();
    ASSERT_EQ(f.pnlCarta->DBGridCarta->rowCount(), 2);
    EXPECT_EQ(f.pnlCarta->DBGridCarta->item(0, 0)->text(), "2");
    dialogos->registros.clear();
    f.pnlCarta->btnEnviarCarta->click();
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Carta de correção registrada com sucesso!")});

    const auto r = sefaz.requisicoes().back(); // a copy: requisicoes() returns the list by value
    EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<nSeqEvento>2</nSeqEvento>")));
    EXPECT_EQ(r.mensagem.count(QStringLiteral("<infCorrecao>")), 2);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("PRESTACAO DE SERVICO")));
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("evCCeCTe_v4.00.xsd"), detalheCCe()), QString());
    EXPECT_EQ(situacao(codigo), "2");

    // The event's page: printed and kept as PDF.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    ASSERT_TRUE(QFileInfo::exists(f.pnlCarta->UltimoPDFEvento)) << f.pnlCarta->UltimoPDFEvento.toStdString();
    const QString texto = testpdf::textoCorrido(f.pnlCarta->UltimoPDFEvento);
    for (const QString& t : {QString::fromUtf8("CARTA DE CORREÇÃO ELETRÔNICA"), grupos(chave), QStringLiteral("PRESTACAO DE SERVICO"),
                             QStringLiteral("SAIDA AS 7 HORAS"), QStringLiteral("ESCOLA EXEMPLO LTDA"), QStringLiteral("TRANSPORTES TESTE LTDA"),
                             QStringLiteral("135")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(testpdf::codigos128(testpdf::pagina(f.pnlCarta->UltimoPDFEvento, 1, 200)).contains(chave));
}

// The DACTE OS of an authorised CT-e OS (F9): the key in groups of four, the issuer and the taker,
// the service and the TAF in its text, the document's QR text in its QR code, the key in its
// Code 128; F10 prints it.
TEST_F(ListasCTeTeste, DacteOS)
{
    const int codigo = osAutorizado();
    const QString chave = coluna("CHAVE", codigo);
    TfrmConsCTe f(*dados, QStringLiteral("MnCTEOS"));
    f.show();
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    EXPECT_TRUE(f.btnGerarPDF->isEnabled());
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F9);
    const QString pdf = f.UltimoPDF;
    EXPECT_EQ(pdf, pasta.filePath(QStringLiteral("cte-pdf/") + chave + QStringLiteral("-cte.PDF")));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString texto = testpdf::textoCorrido(pdf);
    for (const QString& t : {QStringLiteral("DACTE OS"), grupos(chave), QStringLiteral("TRANSPORTES TESTE LTDA"),
                             QStringLiteral("TOMADOR DO SERVIÇO"), QStringLiteral("ESCOLA EXEMPLO LTDA"),
                             QStringLiteral("FRETAMENTO EXCURSAO ESCOLAR"), QStringLiteral("123456789012"), QStringLiteral("ABC1D23"),
                             QStringLiteral("350,00"), QStringLiteral("SEM VALOR FISCAL")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    const QImage pagina = testpdf::pagina(pdf, 1, 200);
    const QString qr = qrDo(coluna("XML", codigo));
    ASSERT_FALSE(qr.isEmpty());
    EXPECT_TRUE(testpdf::codigos(pagina).contains(QStringLiteral("QR-Code:") + qr)) << testpdf::codigos(pagina).join('|').toStdString();
    EXPECT_TRUE(testpdf::codigos128(pagina).contains(chave)) << testpdf::codigos128(pagina).join('|').toStdString();

    EXPECT_TRUE(destino->trabalhos.empty());
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F10);
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_TRUE(destino->trabalhos[0].opcoes.MostrarDialogo);

    // An open row: PDF and print are off, their keys do nothing.
    dados->Executa("UPDATE CTE_MASTER SET SITUACAO = '1' WHERE CODIGO = ?", {codigo});
    f.Filtrar();
    EXPECT_FALSE(f.btnGerarPDF->isEnabled());
    EXPECT_FALSE(f.btnImprimir->isEnabled());
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F10);
    EXPECT_EQ(destino->trabalhos.size(), 1u);
}

// F11 of both lists: the number asked, the DACTE's PDF queued as one sealed MENSAGEM_ZAP row with
// the message, origin "CTE" and the company's name; a cancelled question queues nothing.
TEST_F(ListasCTeTeste, WhatsAppDasDuasListas)
{
    const int os = osAutorizado();
    const int rodo = rodoviarioAutorizado();
    struct Caso
    {
        const char* lista;
        int codigo;
    } casos[] = {{"CTe OS", os}, {"CTe", rodo}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        dados->Executa("DELETE FROM MENSAGEM_ZAP");
        dados->Commit();
        std::unique_ptr<QWidget> tela;
        TListaPadrao* grade = nullptr;
        if (c.codigo == os) {
            auto* f = new TfrmConsCTe(*dados, QStringLiteral("MnCTEOS"));
            tela.reset(f);
            grade = &f->Tela();
        } else {
            auto* f = new transporte::TfrmConsCTe_Rodo(*dados, QStringLiteral("MnCTE"));
            tela.reset(f);
            grade = &f->Tela();
        }
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        tela->show();
        ASSERT_EQ(grade->DBGrid1->rowCount(), 1);
        // Cancelled: nothing queued.
        dialogos->respostas = {QVariant()};
        testsupport::Tecla(grade->edtLocalizar, Qt::Key_F11);
        EXPECT_EQ(filas(), 0);

        dialogos->registros.clear();
        dialogos->respostas = {QStringLiteral("(48) 99999-8888")};
        testsupport::Tecla(grade->edtLocalizar, Qt::Key_F11);
        const QString chave = coluna("CHAVE", c.codigo);
        const QString pdf = pasta.filePath(QStringLiteral("cte-pdf/") + chave + QStringLiteral("-cte.PDF"));
        ASSERT_TRUE(QFileInfo::exists(pdf));
        QSqlQuery q = dados->Executa("SELECT FONE, MENSAGEM, DATA, HORA, SELO, ORIGEM, NOME, EMPRESA, ANEXO_ARQUIVO, STATUS "
                                     "FROM MENSAGEM_ZAP");
        ASSERT_TRUE(q.next()) << mensagens().join('\n').toStdString();
        EXPECT_EQ(q.value(0).toString(), "5548999998888@c.us");
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8("Conforme solicitado, segue o DACTE do CT-e número ") + coluna("NUMERO", c.codigo) + ".");
        EXPECT_TRUE(TTalvaneSelo::Verificar(chaveSelo, q.value(4).toString(), q.value(0).toString(), q.value(1).toString(),
                                            q.value(2).toDate().toString("yyyy-MM-dd"), q.value(3).toTime().toString("HH:mm:ss")));
        EXPECT_EQ(q.value(5).toString(), "CTE");
        EXPECT_TRUE(q.value(6).toString().trimmed().isEmpty());
        EXPECT_EQ(q.value(7).toString(), "TRANSPORTES TESTE LTDA");
        QFile arquivo(pdf);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(q.value(8).toByteArray(), arquivo.readAll());
        EXPECT_EQ(q.value(9).toString(), "PENDENTES");
        EXPECT_FALSE(q.next());
    }
}

// The e-mail of both lists: the window opens with the subject and message of the CT-e, and sends
// one e-mail at the local SMTP server with the XML and the DACTE's PDF named by the key.
TEST_F(ListasCTeTeste, EmailDasDuasListasComXmlEDacte)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local", "SENHA-SMTP");
    for (const auto& [c, v] : std::vector<std::pair<QString, QVariant>>{{"EMAILHOST", "127.0.0.1"},
                                                                        {"EMAILPORTA", QString::number(smtp.Porta())},
                                                                        {"EMAILUSER", "loja@teste.local"},
                                                                        {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                                                                        {"EMAILSSL", "N"},
                                                                        {"EMAILTLS", "N"}})
        definir(c, v);
    dados->Commit();
    TFrmEmail::Registrar();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto trocaJanelas = testsupport::InstalarJanelas(janelas);

    const int os = osAutorizado();
    const int rodo = rodoviarioAutorizado();
    for (int codigo : {os, rodo}) {
        const QString numero = coluna("NUMERO", codigo);
        const QString chave = coluna("CHAVE", codigo);
        SCOPED_TRACE(numero.toStdString());
        QString assunto, mensagem;
        janelas->Ao<TFrmEmail>([&](TFrmEmail& e) {
            e.FormShow();
            assunto = e.EdtAssunto->text();
            mensagem = e.edtMensagem->toPlainText();
            EXPECT_TRUE(e.eCTe);
            EXPECT_FALSE(e.eNotaFiscal);
            e.edtEmail->setText(QStringLiteral("Cliente@Exemplo.com"));
            return e.btnEnviarClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        const size_t antes = smtp.Mensagens().size();
        std::unique_ptr<QWidget> tela;
        if (codigo == os) {
            auto* f = new TfrmConsCTe(*dados, QStringLiteral("MnCTEOS"));
            tela.reset(f);
            f->setAttribute(Qt::WA_DeleteOnClose, false);
            f->show();
            f->Tela().DBGrid1->selectRow(f->Lista().Posicao(codigo));
            f->btnEmail->click();
        } else {
            auto* f = new transporte::TfrmConsCTe_Rodo(*dados, QStringLiteral("MnCTE"));
            tela.reset(f);
            f->setAttribute(Qt::WA_DeleteOnClose, false);
            f->show();
            ASSERT_TRUE(f->btnEmail->isVisible());
            f->btnEmail->click();
        }
        EXPECT_EQ(assunto, QString::fromUtf8("CTE nº") + numero);
        EXPECT_EQ(mensagem, QString::fromUtf8("SEGUE EM ANEXO XML E DACTE CTE nº") + numero);
        const auto ms = smtp.Mensagens();
        ASSERT_EQ(ms.size(), antes + 1) << mensagens().join('\n').toStdString();
        const QByteArray m = QByteArray::fromStdString(ms.back().dados);
        EXPECT_TRUE(m.contains(("filename=\"" + chave + "-cte.xml\"").toUtf8()));
        EXPECT_TRUE(m.contains(("filename=\"" + chave + "-cte.PDF\"").toUtf8()));
        EXPECT_TRUE(m.toLower().contains("cliente@exemplo.com"));
    }
    TRegistroTelas::Remover(QStringLiteral("TFrmEmail"));
}

// F10 of the road list: the report is a PDF of the listed rows (each number, key and status, the
// total of the services); an empty list makes none.
TEST_F(ListasCTeTeste, RelatorioDaListaEmPdf)
{
    const char* const chaves[] = {"35270111444777000161570010000000071000000070", "35270111444777000161570010000000081000000085"};
    int n = 0;
    for (const char* ch : chaves) {
        ++n;
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, CHAVE, PROTOCOLO, "
                       "VALOR_SERVICO) VALUES (?, 7, ?, 1, 57, 'T', CURRENT_DATE, ?, ?, ?)",
                       {n, 6 + n, QString::fromLatin1(ch), QStringLiteral("13527000000000%1").arg(n), n == 1 ? "10.25" : "1200.5"});
    }
    // Another tab's row is not listed.
    dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, VALOR_SERVICO) "
                   "VALUES (3, 7, 99, 1, 57, 'A', CURRENT_DATE, 5)");
    transporte::TfrmConsCTe_Rodo f(*dados, QStringLiteral("MnCTE"));
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 2);
    const QString pdf = pasta.filePath(QStringLiteral("lista.pdf"));
    ASSERT_TRUE(f.Relatorio()->GerarPdf(pdf));
    const QString texto = testpdf::textoCorrido(pdf);
    for (const QString& t : {QString::fromUtf8("RELATÓRIO DE CT-e"), QString::fromLatin1(chaves[0]), QString::fromLatin1(chaves[1]),
                             QStringLiteral("TRANSMITIDA"), QStringLiteral("10,25"), QStringLiteral("1200,50"),
                             QStringLiteral("Total --> 1210,75")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(" 99 ")));

    // The OS list's report lists its own rows.
    TfrmConsCTe os(*dados, QStringLiteral("MnCTEOS"));
    os.setAttribute(Qt::WA_DeleteOnClose, false);
    os.show();
    EXPECT_EQ(os.Tela().DBGrid1->rowCount(), 0);
    EXPECT_FALSE(os.Relatorio()->GerarPdf(pasta.filePath(QStringLiteral("vazia.pdf"))));
}

// "Terminal não cadastrado!" on opening either list when this computer has no terminal row; the
// list opens all the same.
TEST_F(ListasCTeTeste, TerminalNaoCadastrado)
{
    for (bool cadastrado : {true, false}) {
        SCOPED_TRACE(cadastrado);
        if (!cadastrado) dados->Executa("DELETE FROM VENDAS_TERMINAIS");
        dialogos->registros.clear();
        {
            TfrmConsCTe f(*dados, QStringLiteral("MnCTEOS"));
            f.setAttribute(Qt::WA_DeleteOnClose, false);
            f.show();
        }
        {
            transporte::TfrmConsCTe_Rodo f(*dados, QStringLiteral("MnCTE"));
            f.setAttribute(Qt::WA_DeleteOnClose, false);
            f.show();
        }
        EXPECT_EQ(mensagens().count(QString::fromUtf8("Terminal não cadastrado!")), cadastrado ? 0 : 2) << mensagens().join('|').toStdString();
    }
}

// A cancellation registered in either list keeps the event's page as PDF: the title, the key in
// groups of four, the justification and the cancelled CT-e's protocol.
TEST_F(ListasCTeTeste, PaginaDoCancelamento)
{
    const int os = osAutorizado();
    const int rodo = rodoviarioAutorizado();
    TListaCTeOS lo(*dados);
    transporte::TListaCTe lr(*dados);
    for (int codigo : {os, rodo}) {
        SCOPED_TRACE(codigo == os ? "CTe OS" : "CTe");
        const QString chave = coluna("CHAVE", codigo);
        const QString protocolo = coluna("PROTOCOLO", codigo);
        QString pdf;
        if (codigo == os) {
            dialogos->respostas = {QStringLiteral("VIAGEM DESMARCADA PELO CLIENTE")};
            ASSERT_TRUE(lo.Cancelar(codigo, moduloCTe())) << mensagens().join('\n').toStdString();
            pdf = lo.PDFEvento();
        } else {
            dialogos->respostas = {true, QStringLiteral("VIAGEM DESMARCADA PELO CLIENTE")};
            ASSERT_TRUE(lr.Cancelar(codigo, moduloCTe())) << mensagens().join('\n').toStdString();
            pdf = lr.PDFEvento();
        }
        ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
        EXPECT_TRUE(pdf.endsWith(chave + QStringLiteral("110111001-evento.PDF"))) << pdf.toStdString();
        const QString texto = testpdf::textoCorrido(pdf);
        for (const QString& t : {QStringLiteral("CANCELAMENTO DE CT-e"), grupos(chave), QStringLiteral("VIAGEM DESMARCADA PELO CLIENTE"),
                                 protocolo, QStringLiteral("135")})
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    }
    EXPECT_TRUE(destino->trabalhos.empty());
}

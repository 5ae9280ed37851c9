// "Notas recebidas da SEFAZ" offscreen against the local tax authority: the rights on the action
// buttons and their keys, the buttons by the current row's situation, F3 and F4 through the window;
// and the purchase list's "Fechar Mês" panel.
#include "backoffice/compras/telas/FrmCompra.h"
#include "backoffice/compras/telas/FrmManifesto.h"
#include "backoffice/compras/telas/FrmXml.h"
#include "common/dados/FuncoesDiversas.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "common/base/ServicoDialogo.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "tests/support/dmnfe/BaseSefaz.h"
#include "tests/support/ui/Teclas.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

namespace {

using testsupport::SefazLocal;

QString chaveDe(int numero)
{
    return FiscDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2026, 12, 1), QTime(10, 0)),
                                         QStringLiteral("11222333000181"), 1, numero, 1, 22345678 + numero);
}

QString resNFe(const QString& chave)
{
    return QStringLiteral("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>%1</chNFe>"
                          "<CNPJ>11222333000181</CNPJ><xNome>Atacado Central</xNome><IE>110042490114</IE>"
                          "<dhEmi>2026-12-01T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1234.50</vNF>"
                          "<digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal><dhRecbto>2026-12-01T10:01:02-03:00</dhRecbto>"
                          "<nProt>135260000000101</nProt><cSitNFe>1</cSitNFe></resNFe>")
        .arg(chave);
}

class TelaManifesto : public testenfce::BaseSefaz
{
protected:
    void SetUp() override
    {
        BaseSefaz::SetUp();
        dados->Executa("UPDATE EMPRESA SET ID_UF = 35, EMAIL_CONTADOR = 'contador@escritorio.test' WHERE CODIGO = 7");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'S', 'N')");
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnNotasFornecedorLerXML'").isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), "
                           "0) + 1 FROM TELAS), 'MnNotasFornecedorLerXML', 'Notas recebidas da SEFAZ', 1, 0, 'S')");
        dados->Commit();
        dados->AbreEmpresa();
        dados->idUsuario = 1;
        dialogos = new ServicoDialogoRoteiro;
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
    }
    void TearDown() override
    {
        tela.reset();
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        BaseSefaz::TearDown();
    }
    void direitos(const char* editar)
    {
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', ?, 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnNotasFornecedorLerXML'",
                       {QString::fromLatin1(editar)});
        dados->Commit();
    }
    void abrir()
    {
        TServicosManifesto s;
        s.Relogio = relogio;
        s.PrepararMotor = [this](TFiscNFeServicos& m) { prepararMotor(m); };
        tela = std::make_unique<TFrmManifesto>(*dados, nullptr, s);
        tela->show();
        QApplication::processEvents();
    }
    int linha(int n, const char* situacao)
    {
        const QString chave = chaveDe(n);
        const int codigo = dados->GetCodigoGenerator(QStringLiteral("NFE_MANIFESTO"));
        dados->Executa("INSERT INTO NFE_MANIFESTO (CODIGO, CHAVE, NUMERO, NOME, NSU, SITUACAO, FK_EMPRESA, DT_ENTRADA, "
                       "VALOR) VALUES (?, ?, ?, 'ATACADO', '1', ?, 7, CURRENT_DATE, 10)",
                       {codigo, chave, chave.mid(25, 9), QString::fromLatin1(situacao)});
        dados->Commit();
        return codigo;
    }
    void selecionar(int codigo)
    {
        for (int r = 0; r < tela->Linhas().size(); ++r)
            if (tela->Linhas()[r].Codigo == codigo) tela->DBGrid1->setCurrentCell(r, 0);
    }

    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> dialogoAntes;
    std::unique_ptr<TFrmManifesto> tela;
};

} // namespace

TEST_F(TelaManifesto, SemDireitoDeEditarAsAcoesSomemEAsTeclasNadaFazem)
{
    direitos("N");
    linha(1, "P");
    abrir();
    for (QPushButton* b : {tela->btnChave, tela->btnBuscar, tela->btnAceitar, tela->btnRecusar, tela->btnGerar,
                           tela->btnCiencia})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    for (int tecla : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        testsupport::Tecla(tela->DBGrid1, tecla);
    EXPECT_TRUE(sefaz.requisicoes().empty());
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(TelaManifesto, BotoesPelaLinhaEF4RegistraAConfirmacao)
{
    direitos("S");
    const int pendente = linha(1, "P");
    const int ciente = linha(2, "A");
    abrir();
    ASSERT_EQ(tela->Linhas().size(), 2);
    EXPECT_EQ(tela->lblNotas->text(), QStringLiteral("NOTAS: 2"));
    EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("TOTAL DE NF-e: 20,00"));
    // Opened sorted by entry date, descending.
    EXPECT_TRUE(tela->DBGrid1->horizontalHeaderItem(0)->text().startsWith(QStringLiteral(">>")));
    selecionar(ciente);
    EXPECT_TRUE(tela->btnGerar->isEnabled());
    EXPECT_FALSE(tela->btnCiencia->isEnabled());
    selecionar(pendente);
    EXPECT_EQ(tela->edtChave->text(), chaveDe(1));
    EXPECT_FALSE(tela->btnGerar->isEnabled());
    EXPECT_TRUE(tela->btnAceitar->isEnabled());
    // F6 on a pending row does nothing.
    testsupport::Tecla(tela->DBGrid1, Qt::Key_F6);
    EXPECT_TRUE(sefaz.requisicoes().empty());

    dialogos->respostas = {QVariant(1)};
    testsupport::Tecla(tela->DBGrid1, Qt::Key_F4);
    ASSERT_EQ(sefaz.eventos().size(), 1u);
    EXPECT_EQ(sefaz.eventos()[0].tpEvento, QStringLiteral("210200"));
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM NFE_MANIFESTO WHERE CODIGO = ?", {pendente}).toString(), QStringLiteral("M"));
    // Confirmed notes leave "Pendentes" and are listed under "Aceitas".
    ASSERT_EQ(tela->Linhas().size(), 1);
    tela->TabSet1->setCurrentIndex(2);
    ASSERT_EQ(tela->Linhas().size(), 1);
    selecionar(pendente);
    EXPECT_FALSE(tela->btnAceitar->isEnabled());
    EXPECT_FALSE(tela->btnRecusar->isEnabled());
    EXPECT_TRUE(tela->btnGerar->isEnabled());
}

TEST_F(TelaManifesto, F3TrazAsNotasParaALista)
{
    direitos("S");
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chaveDe(5)));
    abrir();
    EXPECT_TRUE(tela->Linhas().isEmpty());
    testsupport::Tecla(tela->DBGrid1, Qt::Key_F3);
    ASSERT_EQ(tela->Linhas().size(), 1);
    EXPECT_EQ(tela->Linhas()[0].Chave, chaveDe(5));
    EXPECT_EQ(tela->DBGrid1->item(0, 5)->text(), QStringLiteral("Atacado Central"));
    EXPECT_EQ(tela->DBGrid1->item(0, 7)->text(), QStringLiteral("1.234,50"));
    EXPECT_TRUE(tela->btnBuscar->isEnabled());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QString::fromUtf8("Consulta concluída: 1 documento(s)")));
}

TEST_F(TelaManifesto, PainelFecharMesDaListaDeCompras)
{
    direitos("S");
    definir(QStringLiteral("PATHXMLENTRADA"), pasta.filePath(QStringLiteral("xmlcompra")));
    dados->Commit();
    TfrmCompra lista(*dados);
    lista.show();
    QApplication::processEvents();
    lista.cxPDFClick();
    EXPECT_TRUE(lista.pnlFecharMes->isVisible());
    EXPECT_EQ(lista.edtEmailContador->text(), QStringLiteral("contador@escritorio.test"));
    EXPECT_FALSE(lista.Button1->isEnabled());
    EXPECT_TRUE(lista.edtArquivo->text().endsWith(
        QStringLiteral("%1_%2.zip").arg(QDate::currentDate().month()).arg(QDate::currentDate().year())));
    lista.BitBtn1Click();
    EXPECT_TRUE(lista.Button1->isEnabled());
    lista.BitBtn2Click();
    EXPECT_FALSE(lista.pnlFecharMes->isVisible());
}

TEST_F(TelaManifesto, F6AbreAImportacaoComOXmlDaNotaEMarcaACompra)
{
    direitos("S");
    definir(QStringLiteral("PATHXMLENTRADA"), pasta.filePath(QStringLiteral("xmlcompra")));
    dados->Commit();
    // The supplier's NF-e to this company, authorised by the local authority.
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFe");
    m.FiscNFe.NotasFiscais().Clear();
    NotaFiscal& nf = m.FiscNFe.NotasFiscais().Add();
    nfefixtures::NFeICMSSTTransporteDuplicatasIPI(nf.NFe());
    nf.NFe().Ide.nNF = 91;
    nf.NFe().Dest.CNPJCPF = QStringLiteral("12345678000195");
    ASSERT_TRUE(m.FiscNFe.Enviar("1", false, true));
    const QString chave = nf.NumID();
    const QString proc = nf.XMLOriginal();
    const int codigo = dados->GetCodigoGenerator(QStringLiteral("NFE_MANIFESTO"));
    dados->Executa("INSERT INTO NFE_MANIFESTO (CODIGO, CHAVE, NUMERO, NOME, NSU, SITUACAO, FK_EMPRESA, DT_ENTRADA, XML) "
                   "VALUES (?, ?, '91', 'EMITENTE', '1', 'M', 7, CURRENT_DATE, ?)",
                   {codigo, chave, proc});
    dados->Commit();

    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    TResultadoImportacao lido;
    janelas->Ao<TFrmXml>([&](TFrmXml& f) {
        f.show();
        QApplication::processEvents();
        lido = f.UltimaLeitura();
        // The purchase the import's finalisation writes for the key.
        dados->Executa("INSERT INTO COMPRA (ID, CHAVE, EMPRESA, STATUS) VALUES (1, ?, 7, 'A')", {chave});
        dados->Commit();
        return int(QDialog::Accepted);
    });
    abrir();
    tela->TabSet1->setCurrentIndex(2);
    selecionar(codigo);
    ASSERT_TRUE(tela->btnGerar->isEnabled());
    testsupport::Tecla(tela->DBGrid1, Qt::Key_F6);
    EXPECT_EQ(janelas->exibidas, QStringList{QStringLiteral("TFrmXml")});
    // The import read the note it was given, without asking for a file.
    EXPECT_EQ(lido.Fim, TFimImportacao::Importada) << lido.Erro.toStdString();
    EXPECT_GT(lido.Master, 0);
    EXPECT_TRUE(janelas->escolhas.isEmpty());
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM NFE_MANIFESTO WHERE CODIGO = ?", {codigo}).toString(), QStringLiteral("C"));
    EXPECT_TRUE(QFile::exists(CaminhoXmlCompra(chave)));
    // The row is now under "Gerou Compras".
    tela->TabSet1->setCurrentIndex(1);
    ASSERT_EQ(tela->Linhas().size(), 1);
    EXPECT_EQ(tela->Linhas()[0].Codigo, codigo);
}

/*
 * Builds the settings dialog and carries its values between the screen and the database. Most
 * fields are tied to a column through one of two TVinculoCampos, FVinculo for the main settings
 * and FVinculoSped for the Sped page, whose Carregar and Gravar move the data between widgets and
 * FConfig's datasets. The e-mail security, the app connection and the scale layout have no such
 * tie and are copied by hand in CarregarTudo and cxGravarClick. The constructor must create every
 * page before CarregarTudo fills them. Leaving goes through cxGravarClick or cxSairClick, which
 * set FSaindo so that reject lets the dialog close.
 */
#include "backoffice/config/telas/FrmConfig.h"

#include "backoffice/config/CodigosReceita.h"
#include "backoffice/config/telas/Campos.h"
#include "backoffice/config/telas/PaginaEtiquetas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/entry/telas/FormSimuladorEtiqueta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Buttons made here get the object name given by the caller and belong to the parent widget, which
// deletes them.
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a QDialog a push button is auto-default, so Enter in a text field would click one of
    // them. Turning that off keeps Enter from saving, leaving or starting a test by accident.
    b->setAutoDefault(false);
    return b;
}
// The sample must keep 13 characters, because paintEvent reads kAmostra[i - 1] for i from 1 to 13.
// With position 8 and size 5 the green cells show 66459.
const char* const kAmostra = "2001100664593";
} // namespace

// ------------------------------------------------------------------------------------------

TPreviaEtiqueta::TPreviaEtiqueta(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbPreviaEtiqueta"));
    // Thirteen cells of 28 pixels, so 364 wide. Of the 48 pixels of height, paintEvent uses 34 for
    // the cells and leaves 14 free below them.
    setMinimumSize(13 * 28, 48);
}

// Takes any numbers without checking them: CorDaCelula compares each cell with the range, so a
// position or size outside the code only leaves fewer cells green, or none. The repaint is queued
// by update and happens when control returns to the event loop.
void TPreviaEtiqueta::Definir(int posicao, int tamanho)
{
    m_posicao = posicao;
    m_tamanho = tamanho;
    update();
}

// Cells count from 1, as the positions the user types do. With p = 8 and t = 5 the value covers
// cells 8 to 12, since 8 + 5 - 1 = 12. A size of 0 gives the range 8 to 7, which holds no cell.
QColor TPreviaEtiqueta::CorDaCelula(int i, int p, int t)
{
    // Tested before the value range so that the prefix and the check digit stay grey even when the
    // range reaches them: p = 10 and t = 5 would cover 10 to 14, yet cell 13 is still grey.
    if (i == 1 || i == 13) return QColor(192, 192, 192);
    if (i >= p && i <= p + t - 1) return QColor(128, 224, 128);
    return QColor(232, 232, 232);
}

// Draws the 13 cells from left to right, each with its background, border, sample digit at the top
// and position number at the bottom, so the user can count positions on the picture.
void TPreviaEtiqueta::paintEvent(QPaintEvent*)
{
    // Integer division keeps all cells equally wide and leaves up to 12 pixels unused on the
    // right. Below 13 pixels of width the result is 0 and nothing is drawn.
    const int largura = width() / 13;
    if (largura == 0) return;
    // The 14 pixel margin is dropped when it would leave cells lower than 6 pixels: a height of 48
    // gives 34, a height of 19 keeps all 19.
    const int altura = height() - 14 < 6 ? height() : height() - 14;
    QPainter p(this);
    QFont digito(QStringLiteral("Consolas"), 11, QFont::Bold);
    QFont numero = font();
    numero.setPointSize(6);
    for (int i = 1; i <= 13; ++i) {
        const QRect r((i - 1) * largura, 0, largura, altura);
        p.fillRect(r, CorDaCelula(i, m_posicao, m_tamanho));
        p.setPen(QColor(128, 128, 128));
        // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so the rectangle is shrunk by one to keep the border inside its own cell.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.setFont(digito);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QString(QChar::fromLatin1(kAmostra[i - 1])));
        p.setFont(numero);
        p.drawText(r.adjusted(2, 0, 0, -1), Qt::AlignLeft | Qt::AlignBottom, QString::number(i));
    }
}

// ------------------------------------------------------------------------------------------

QLineEdit* TfrmConfig::Pasta(QWidget* pagina, QFormLayout* form, const QString& caption, const QString& coluna)
{
    // Adds one folder row, a text field with a browse button, to the given form. The field is tied
    // to the column through FVinculo, so this helper fits only columns of the main settings, not
    // those of the Sped dataset. The form takes over the row layout, and the page owns both
    // widgets.
    auto* linha = new QHBoxLayout;
    auto* e = new QLineEdit(pagina);
    e->setObjectName(QStringLiteral("edt") + coluna);
    FVinculo->Texto(e, coluna);
    auto* b = new QPushButton(QStringLiteral("..."), pagina);
    b->setAutoDefault(false);
    b->setMaximumWidth(30);
    connect(b, &QPushButton::clicked, this, [this, e] {
        // The folder picker starts in the folder already typed, or in the program's folder when
        // the field is blank.
        const QString inicio = e->text().trimmed().isEmpty() ? FDados.PastaExe() : e->text().trimmed();
        const QString escolhida =
            ServicoJanelas::Atual().EscolherPasta(this, QStringLiteral("Selecione a pasta"), inicio);
        // An empty answer means no folder was chosen; the text already in the field then stays.
        if (!escolhida.isEmpty()) e->setText(escolhida);
    });
    linha->addWidget(e);
    linha->addWidget(b);
    form->addRow(caption, linha);
    return e;
}

TfrmConfig::TfrmConfig(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), FConfig(dados)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configurações"));
    // Both links are created before any page, because the page builders and Pasta register their
    // widgets in them. They work on FConfig's own datasets, so what Gravar puts there is what
    // FConfig later reads.
    FVinculo = std::make_unique<TVinculoCampos>(FConfig.Config());
    FVinculoSped = std::make_unique<TVinculoCampos>(FConfig.Sped());
    TVinculoCampos& v = *FVinculo;
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(
        new QLabel(QStringLiteral("Empresa: ") + FDados.Empresa(QStringLiteral("FANTASIA")).toString(), this));
    pcConfig = new QTabWidget(this);
    pcConfig->setObjectName(QStringLiteral("pcConfig"));
    raiz->addWidget(pcConfig, 1);
    // Adds a tab and returns the widget that fields must use as parent. The tab itself holds the
    // scroll area around that widget, which lets a page longer than the window be scrolled. It
    // needs pcConfig to exist already.
    const auto pagina = [this](const QString& titulo) {
        auto* rolagem = new QScrollArea(pcConfig);
        rolagem->setWidgetResizable(true);
        auto* w = new QWidget(rolagem);
        rolagem->setWidget(w);
        pcConfig->addTab(rolagem, titulo);
        return w;
    };
    // Shared by the NF-e and NFC-e pages so that both offer the same versions in the same order.
    // The CT-e and MDF-e pages have shorter lists of their own.
    const QStringList versoesDF{"ve200", "ve300", "ve310", "ve400"};

    // WebService
    {
        QWidget* w = pagina(QStringLiteral("WebService"));
        config::TPaginaCampos c(w, v);
        // The codes here are 0 for production and 1 for homologation, while the tpAmb field of the
        // SEFAZ layouts uses 1 and 2. The two numberings must not be mixed.
        c.Lista(QStringLiteral("Ambiente"), QStringLiteral("AMBIENTE"),
                {{"0", QStringLiteral("Produção")}, {"1", QStringLiteral("Homologação")}});
        c.Lista(QStringLiteral("Tipo de Aplicativo"), QStringLiteral("TIPO_APLICATIVO"),
                {{"N", QStringLiteral("NFC-e")}, {"S", QStringLiteral("SAT")}});
        // The 26 states and the Federal District, listed by abbreviation.
        c.ListaTextos(QStringLiteral("Selecione UF de Destino:"), QStringLiteral("UF"),
                      {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                       "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
        c.Form()->addRow(new QLabel(QStringLiteral("Retorno de Envio de NFe"), w));
        c.Texto(QStringLiteral("Aguardar"), QStringLiteral("AGUARDAR"))
            ->setToolTip(QStringLiteral("Aguardar quantos segundos para primeira consulta de retorno de envio"));
        c.Texto(QStringLiteral("Intervalo"), QStringLiteral("INTERVALO"));
        c.Texto(QStringLiteral("Tentativas"), QStringLiteral("TENTATIVAS"));
        c.Form()->addRow(new QLabel(QStringLiteral("Proxy WebService"), w));
        c.Texto(QStringLiteral("Host"), QStringLiteral("PROXY_HOST"));
        c.Texto(QStringLiteral("Porta"), QStringLiteral("PROXY_PORTA"));
        c.Texto(QStringLiteral("Usuário"), QStringLiteral("PROXY_USUARIO"));
        c.Segredo(QStringLiteral("Senha"), QStringLiteral("PROXY_SENHA"));
    }
    // Certificado: the lists offer only what the engine loads.
    {
        QWidget* w = pagina(QStringLiteral("Certificado"));
        tsCertificado = w;
        config::TPaginaCampos c(w, v);
        c.Lista(QStringLiteral("Tipo de Emissão"), QStringLiteral("TIPO_EMISSAO"),
                {{"1", QStringLiteral("libOpenSSL")}});
        c.Lista(QStringLiteral("CryptLib"), QStringLiteral("CRYPTLIB"), {{"1", QStringLiteral("cryOpenSSL")}});
        // In these one-row lists the code is not the row number: httpOpenSSL is the only row here
        // and has code 3, and xsLibXml2 below has code 4. A row added later needs its own code,
        // not its position.
        c.Lista(QStringLiteral("HttpLib"), QStringLiteral("HTTPLIB"), {{"3", QStringLiteral("httpOpenSSL")}});
        c.Lista(QStringLiteral("XMLSignLib"), QStringLiteral("XMLSIGN"), {{"4", QStringLiteral("xsLibXml2")}});
        c.ListaIndices(QStringLiteral("SSL Type"), QStringLiteral("SSL_TIPO"),
                       {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"});
        auto* cert = c.Texto(QStringLiteral("Caminho do Certificado"), QStringLiteral("CAMINHO_CERTIFICADO"));
        auto* btnCert = botao("sbtnCaminhoCert", QStringLiteral("Selecione o Certificado..."), w);
        // The path field is captured by pointer, which stays valid because field and button belong
        // to the same dialog. Cancelling the choice gives an empty name and leaves the path as it
        // was.
        connect(btnCert, &QPushButton::clicked, this, [this, cert] {
            const QString a = ServicoJanelas::Atual().EscolherArquivo(
                this, QStringLiteral("Selecione o Certificado"),
                QStringLiteral("Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)"), FDados.PastaExe());
            if (!a.isEmpty()) cert->setText(a);
        });
        c.Form()->addRow(QString(), btnCert);
        c.Texto(QStringLiteral("Número de Série"), QStringLiteral("NUMEROSERIECERTFICADO"));
        c.Segredo(QStringLiteral("Senha"), QStringLiteral("SENHACERTIFICADO"));
        // Kept in a member, like edtToken below, because cxGravarClick checks the pair before
        // saving and puts the focus on the one that needs correction.
        edtIdToken = c.Texto(QStringLiteral("IdToken/IdCSC"), QStringLiteral("IDTOKEN"));
        edtIdToken->setToolTip(
            QStringLiteral("Somente o número do CSC no portal da SEFAZ (1, 2, ...). A chave de 32 ou "
                           "36 caracteres vai no campo Token/CSC."));
        // Only digits, at most six.
        edtIdToken->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), edtIdToken));
        // Qt applies a validator to what the user types, not to text set by code, while the
        // maximum length cuts both. A stored id with letters can therefore still appear here, and
        // the check in cxGravarClick has to catch it.
        edtIdToken->setMaxLength(6);
        edtToken = c.Segredo(QStringLiteral("Token/CSC"), QStringLiteral("TOKEN"));
        edtToken->setToolTip(QStringLiteral("Chave do CSC gerada no portal da SEFAZ (32 ou 36 caracteres), do mesmo "
                                            "ambiente e da mesma Inscrição Estadual."));
        // The column's name does not match its use: VERSAO_BROWSER is what this field shows as the
        // certificate's validity. It is read-only because the date is not for the user to type.
        c.Texto(QStringLiteral("Validade Certificado"), QStringLiteral("VERSAO_BROWSER"))->setReadOnly(true);
    }
    // NF-e
    {
        QWidget* w = pagina(QStringLiteral("NF-e"));
        config::TPaginaCampos c(w, v);
        c.ListaIndices(QStringLiteral("Versão"), QStringLiteral("VERSAONFE"), versoesDF);
        c.ListaIndices(
            QStringLiteral("Forma de Emissão"), QStringLiteral("FORMAEMISSAO"),
            {"Normal", QStringLiteral("Contingência"), "SCAN", "DPEC", "FSDA", "SVCAN", "SVCRS", "SVCSP", "OffLine"});
        c.Texto(QStringLiteral("Serie"), QStringLiteral("SERIE_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Salvar Arquivos de Envio e Resposta"), QStringLiteral("PATHSALVARNFE"));
        Pasta(w, c.Form(), QStringLiteral("Diretórios com os arquivos XSD(Schemas)"),
              QStringLiteral("PATHSCHEMAS_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Enviadas"), QStringLiteral("PATHENVIADA_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Cancelamento"), QStringLiteral("PATHCAN_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos CC-e - Carta de Correção"), QStringLiteral("PATHCCE_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Inutilização"), QStringLiteral("PATHINUTI_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos DPEC"), QStringLiteral("PATHDPEC_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("PATHEVENTO_NFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta PDF"), QStringLiteral("PATHPDF_NFE"));
    }
    // NFC-e
    {
        QWidget* w = pagina(QStringLiteral("NFC-e"));
        config::TPaginaCampos c(w, v);
        c.Texto(QStringLiteral("Formato Alerta"), QStringLiteral("FORMATOALERTA"));
        c.ListaIndices(QStringLiteral("Versão NFC-e"), QStringLiteral("VERSAODF"), versoesDF);
        c.ListaIndices(QStringLiteral("Versão QrCode"), QStringLiteral("VERSAOQRCODE"),
                       {"veqr000", "veqr100", "veqr200", "veqr300"});
        Pasta(w, c.Form(), QStringLiteral("Salvar Arquivos de Envio e Resposta"), QStringLiteral("PATHSALVAR"));
        Pasta(w, c.Form(), QStringLiteral("Diretórios com os arquivos XSD(Schemas)"), QStringLiteral("PATHSCHEMAS"));
        c.Texto(QStringLiteral("Pacotes de Schemas em vigor (pasta=AAAA-MM-DD;...)"),
                QStringLiteral("PACOTES_SCHEMAS"));
        c.Marca(QStringLiteral("Atualizar XML"), QStringLiteral("ATUALIZARXML"));
        c.Marca(QStringLiteral("Exibir Erro Schema"), QStringLiteral("VISUALIZAERROSCHEMA"));
        c.Marca(QStringLiteral("Retirar Acentos dos XMLs enviados"), QStringLiteral("RETIRARACENTOS"));
        // This flag and the PATHSALVAR folder above carry the same caption but are separate
        // columns: one is a yes or no, the other the place.
        c.Marca(QStringLiteral("Salvar Arquivos de Envio e Resposta"), QStringLiteral("SALVARARQUIVO"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos NFe"), QStringLiteral("PATHNFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Cancelamento"), QStringLiteral("PATHCAN"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos CC-e - Carta de Correção"), QStringLiteral("PATHCCE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Inutilização"), QStringLiteral("PATHINUTI"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos DPEC"), QStringLiteral("PATHDPEC"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("PATHEVENTO"));
        Pasta(w, c.Form(), QStringLiteral("Pasta PDF"), QStringLiteral("PATHPDF"));
    }
    // CT-e
    {
        QWidget* w = pagina(QStringLiteral("CT-e"));
        config::TPaginaCampos c(w, v);
        c.Texto(QStringLiteral("Série"), QStringLiteral("CTE_SERIE"));
        c.ListaIndices(QStringLiteral("Versão"), QStringLiteral("VERSAO_CTE"), {"ve200", "ve300", "ve400"});
        c.ListaIndices(QStringLiteral("Modelo"), QStringLiteral("MODELO_CTE"), {"CTE", "CTE OS"});
        c.ListaIndices(QStringLiteral("Processo Emissão"), QStringLiteral("PROCESSO_EMISSAO_CTE"),
                       {"AplicativoContribuinte", "AvulsaFisco", "AvulsaContribuinte", "ContribuinteAplicativoFisco"});
        c.ListaIndices(QStringLiteral("Tipo Dacte"), QStringLiteral("TIPO_DACTE"), {"Fast", "Fortes"});
        c.ListaIndices(QStringLiteral("Tipo Contribuinte"), QStringLiteral("TIPO_CONTRIBUINTE_CTE"),
                       {"Contribuinte", "Isento", "NaoContribuinte"});
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos CTe"), QStringLiteral("PATH_ENVIADAS_CTE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos CC-e - Carta de Correção"), QStringLiteral("PATH_CCE_CTE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Inutilização"), QStringLiteral("PATH_INU_CTE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("PATH_EVENTO_CTE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta PDF"), QStringLiteral("PATH_PDF_CTE"));
        Pasta(w, c.Form(), QStringLiteral("Diretórios com os arquivos XSD(Schemas)"),
              QStringLiteral("PATH_SCHEMA_CTE"));
    }
    // MDF-e
    {
        QWidget* w = pagina(QStringLiteral("MDF-e"));
        config::TPaginaCampos c(w, v);
        c.Texto(QStringLiteral("Série"), QStringLiteral("MDFE_SERIE"));
        c.ListaIndices(QStringLiteral("Versão"), QStringLiteral("MDFE_VERSAO"), {"ve100", "ve300"});
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos MDFe"), QStringLiteral("MDFE_PATH_MDFE"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Evento"), QStringLiteral("MDFE_PATH_EVENTO"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos Salvar"), QStringLiteral("MDFE_PATH_SALVAR"));
        Pasta(w, c.Form(), QStringLiteral("Pasta Arquivos PDF"), QStringLiteral("MDFE_PATH_PDF"));
        Pasta(w, c.Form(), QStringLiteral("Diretórios com os arquivos XSD(Schemas)"),
              QStringLiteral("MDFE_PATH_SCHEMA"));
    }
    // SAT and MF-e
    {
        QWidget* w = pagina(QStringLiteral("SAT"));
        config::TPaginaCampos c(w, v);
        c.Segredo(QStringLiteral("Código de Ativação"), QStringLiteral("CODIGO_ATIVACAO"))->setMaxLength(32);
        c.Texto(QStringLiteral("Assinatura AC"), QStringLiteral("CODIGO_VINCULACAO"));
        // The code is written with a decimal point and the text on screen with a comma, so code
        // that compares CFE_VERSAO must use 0.07 and not 0,07.
        cbCfeVersao = c.Lista(QStringLiteral("Versão Layout SAT"), QStringLiteral("CFE_VERSAO"),
                              {{"0.07", "0,07"}, {"0.08", "0,08"}, {"0.09", "0,09"}});
        Pasta(w, c.Form(), QStringLiteral("Pasta CFe Venda"), QStringLiteral("PASTA_CFE_VENDA"));
        Pasta(w, c.Form(), QStringLiteral("Pasta CFe Envio"), QStringLiteral("PASTA_CFE_ENVIO"));
        Pasta(w, c.Form(), QStringLiteral("Pasta CFe PDF"), QStringLiteral("PASTA_CFE_PDF"));
        Pasta(w, c.Form(), QStringLiteral("Pasta CFe Cancelamento"), QStringLiteral("PASTA_CFE_CANCELAMENTO"));
        Pasta(w, c.Form(), QStringLiteral("Pasta CFe Schemas"), QStringLiteral("PASTA_CFE_SCHEMA"));
        // The same block builds a second tab. Its fields need m as parent and f as form; with w
        // and c they would end up on the SAT page.
        QWidget* m = pagina(QStringLiteral("MFe"));
        config::TPaginaCampos f(m, v);
        f.Segredo(QStringLiteral("Chave de Acesso MFe"), QStringLiteral("CHAVE_ACESSO_MFE"));
        Pasta(m, f.Form(), QStringLiteral("MFe Entrada"), QStringLiteral("MFE_INPUT"));
        Pasta(m, f.Form(), QStringLiteral("MFe Saída"), QStringLiteral("MFE_OUTPUT"));
    }
    // Sped
    {
        QWidget* w = pagina(QStringLiteral("Sped"));
        // The only page tied to the Sped dataset. Its columns are loaded and stored through
        // FVinculoSped, so an action that touches just FVinculo, such as the certificate check,
        // leaves these fields alone.
        config::TPaginaCampos c(w, *FVinculoSped);
        c.ListaTextos(QStringLiteral("Perfil:"), QStringLiteral("IND_PERFIL"), {"A", "B", "C"});
        cbRegime = c.Lista(QStringLiteral("Regime Tributário"), QStringLiteral("COD_REGIME_TRIBUTARIO"),
                           {{"R", QStringLiteral("LUCRO REAL")}, {"P", QStringLiteral("LUCRO PRESUMIDO")}});
        c.Lista(QStringLiteral("Atividade"), QStringLiteral("IND_ATIV"),
                {{"O", QStringLiteral("OUTROS")},
                 {"I", QStringLiteral("INDUSTRIAL")},
                 {"C", QStringLiteral("COMÉRCIO")},
                 {"P", QStringLiteral("SERVIÇOS")}});
        c.Lista(QStringLiteral("Incidência Tributária"), QStringLiteral("COD_INC_TRIB"),
                {{"1", QStringLiteral("REGIME NÃO CUMULATIVO")},
                 {"2", QStringLiteral("REGIME CUMULATIVO")},
                 {"3", QStringLiteral("REGIME CUMULATIVO E NÃO CUMULATIVO")}});
        c.Lista(
            QStringLiteral("Método de Apropriação"), QStringLiteral("IND_APRO_CRED"),
            {{"0", QString()}, {"1", QStringLiteral("APROPRIAÇÃO DIRETA")}, {"2", QStringLiteral("RECEITA BRUTA")}});
        c.Lista(QStringLiteral("Regime Cumulativo"), QStringLiteral("IND_REG_CUM"),
                {{"1", QStringLiteral("CAIXA")},
                 {"2", QStringLiteral("COMPETÊNCIA")},
                 {"9", QStringLiteral("COMPETÊNCIA DETALHADA")}});
        c.Lista(QStringLiteral("Tipo de Contribuição"), QStringLiteral("COD_TIPO_CONT"),
                {{"1", QStringLiteral("ALÍQUOTA BÁSICA")}, {"2", QStringLiteral("ALÍQUOTA ESPECÍFICA")}});
        TVinculoCampos::TItens codigos;
        // The choices depend on the state and are put together once, while the page is built. A
        // code without a description is shown alone; otherwise the user sees the code, a dash and
        // the description, while the plain code remains the value of the row.
        for (const auto& r : CodigosReceitaDaUF(FConfig.UF()))
            codigos.append(
                {r.codigo, r.descricao.isEmpty() ? r.codigo : r.codigo + QStringLiteral(" - ") + r.descricao});
        cbCodigoReceita = c.Lista(QStringLiteral("Código de Receita ICMS (saldo devedor) - SEFAZ do estado"),
                                  QStringLiteral("COD_REC_DEB_ICMS"), codigos);
        const std::pair<const char*, const char*> marcas[] = {
            {"IND_EXP", "Ocorreu averbação de exportação no período"},
            {"IND_CCRF", "Existem informações acerca de créditos de ICMS a serem controlados"},
            {"IND_USINA", "Usinas de açúcar e/álcool "},
            {"IND_COMB", "É comercio varejista de combustíveis com movimentação e/ou estoque no período"},
            {"IND_CART", "Realizou vendas com Cartão de Crédito ou de débito"},
            {"IND_EE", "A empresa é distribuidora de energia "},
            {"IND_VA", "Existem informações de Valor Agregado"},
            {"IND_FORM", "Foram emitidos documentos fiscais em papel"},
            {"IND_AER", "A empresa prestou serviços de transporte aéreo"},
        };
        // The captions contain accented letters and are read as UTF-8. The column names are plain
        // ASCII, for which Latin-1 gives the same result.
        for (const auto& [coluna, caption] : marcas) c.Marca(QString::fromUtf8(caption), QString::fromLatin1(coluna));
        // The activated signal comes only from a choice made by the user. The Carregar call inside
        // the handler may set this same combo box, and with currentIndexChanged that could start
        // the handler again.
        connect(cbRegime, qOverload<int>(&QComboBox::activated), this, [this] {
            // Gravar comes first for two reasons: the next line reads the new regime from the
            // dataset, and the Carregar after it rewrites every field of the page, which would
            // lose other edits not yet stored there. Carregar then shows what AplicarRegime left
            // in the dataset.
            FVinculoSped->Gravar();
            FConfig.AplicarRegime(FConfig.Sped().Texto(QStringLiteral("COD_REGIME_TRIBUTARIO")));
            FVinculoSped->Carregar();
        });
    }
    // Email
    {
        QWidget* w = pagina(QStringLiteral("Email"));
        config::TPaginaCampos c(w, v);
        edtEmailHost = c.Texto(QStringLiteral("Servidor SMTP"), QStringLiteral("EMAILHOST"));
        edtEmailPorta = c.Texto(QStringLiteral("Porta"), QStringLiteral("EMAILPORTA"));
        edtEmailUser = c.Texto(QStringLiteral("Usuário"), QStringLiteral("EMAILUSER"));
        edtEmailSenha = c.Segredo(QStringLiteral("Senha"), QStringLiteral("EMAILSENHA"));
        chkMostrar = new QCheckBox(QStringLiteral("Mostrar?"), w);
        chkMostrar->setObjectName(QStringLiteral("chkMostrar"));
        c.Form()->addRow(chkMostrar);
        c.Form()->addRow(new QLabel(
            QStringLiteral("A senha aparece gravada (cifrada). Para trocar, apague o campo e digite a nova."), w));
        // Not tied to a column, because one choice here stands for the two columns EMAILSSL and
        // EMAILTLS. CarregarTudo works out the choice from both and the port, and cxGravarClick
        // hands it to FConfig.Gravar.
        cbSegurancaEmail = new QComboBox(w);
        cbSegurancaEmail->setObjectName(QStringLiteral("cbSegurancaEmail"));
        // The order of these items must follow the values of TSegurancaEmail, since CarregarTudo
        // turns the value into a row number and Seguranca turns the row number back into a value.
        cbSegurancaEmail->addItems(config::TConfiguracoesFiscais::ItensSeguranca());
        c.Form()->addRow(QStringLiteral("Segurança da conexão"), cbSegurancaEmail);
        lblDicaEmail = new QLabel(w);
        lblDicaEmail->setObjectName(QStringLiteral("lblDicaEmail"));
        c.Form()->addRow(lblDicaEmail);
        btnTestarEmail = botao("btnTestarEmail", QStringLiteral("Testar envio"), w);
        c.Form()->addRow(btnTestarEmail);
        auto* exemplos = new QPlainTextEdit(w);
        exemplos->setReadOnly(true);
        exemplos->setPlainText(QStringLiteral(
            "Exemplos de configuração (confira no painel do seu provedor)\n"
            "Gmail: smtp.gmail.com, porta 587, STARTTLS (ou 465, SSL/TLS)\n"
            "Outlook/Hotmail: smtp.office365.com, porta 587, STARTTLS\n"
            "Yahoo: smtp.mail.yahoo.com, porta 465, SSL/TLS\n"
            "O usuário é o endereço de e-mail completo. Alguns provedores exigem uma senha de aplicativo."));
        c.Form()->addRow(exemplos);
        // Changes only how the password is displayed, not the text held by the field.
        connect(chkMostrar, &QCheckBox::toggled, this,
                [this](bool m) { edtEmailSenha->setEchoMode(m ? QLineEdit::Normal : QLineEdit::Password); });
        // Connected only after lblDicaEmail exists. Adding the items above already changes the
        // current row from -1 to 0, and an earlier connection would have run AtualizarDicaEmail
        // without its label.
        connect(cbSegurancaEmail, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { AtualizarDicaEmail(); });
        connect(edtEmailPorta, &QLineEdit::textChanged, this, [this] { AtualizarDicaEmail(); });
        connect(btnTestarEmail, &QPushButton::clicked, this, &TfrmConfig::btnTestarEmailClick);
    }
    // Conexão: the app's database (not bound: protected on save) and the update address.
    {
        QWidget* w = pagina(QStringLiteral("Conexão"));
        auto* f = new QFormLayout(w);
        // Makes a named field with no link to a column. Whatever is added this way must also be
        // filled in CarregarTudo and passed on in cxGravarClick, or its content is neither shown
        // nor saved.
        const auto edit = [w](const char* nome) {
            auto* e = new QLineEdit(w);
            e->setObjectName(QString::fromLatin1(nome));
            return e;
        };
        edtServidorApp = edit("edtServidorApp");
        edtUsuarioApp = edit("edtUsuarioApp");
        edtSenhaApp = edit("edtSenhaApp");
        edtSenhaApp->setEchoMode(QLineEdit::Password);
        edtDatabaseApp = edit("edtDatabaseApp");
        edtAtualizacao = edit("edtAtualizacao");
        f->addRow(new QLabel(QStringLiteral("Banco MySql"), w));
        f->addRow(QStringLiteral("Servidor"), edtServidorApp);
        f->addRow(new QLabel(QStringLiteral("Ex.: 192.168.0.10 ou app.minhaloja.com.br"), w));
        f->addRow(new QLabel(QStringLiteral("Conexao APP Força de Vendas"), w));
        f->addRow(QStringLiteral("Usuario"), edtUsuarioApp);
        f->addRow(QStringLiteral("Senha"), edtSenhaApp);
        f->addRow(QStringLiteral("Database"), edtDatabaseApp);
        btnTestarConexao = botao("Button3", QStringLiteral("Testar Conexao"), w);
        f->addRow(btnTestarConexao);
        f->addRow(new QLabel(QStringLiteral("Atualização"), w));
        f->addRow(QStringLiteral("Caminho HTTP do arquivo p/ Download"), edtAtualizacao);
        connect(btnTestarConexao, &QPushButton::clicked, this, &TfrmConfig::Button3Click);
    }
    // Padroes
    {
        QWidget* w = pagina(QStringLiteral("Padroes"));
        config::TPaginaCampos c(w, v);
        c.Texto(QStringLiteral("Cliente Padrão"), QStringLiteral("CLIENTE_PADRAO"));
        c.Texto(QStringLiteral("Vendedor Padrão"), QStringLiteral("VENDEDOR_PADRAO"));
        c.Texto(QStringLiteral("Transportador Padrão"), QStringLiteral("TRANSPORTADOR_PADRAO"));
        auto* logo = c.Texto(QStringLiteral("Logo Marca Notas Fiscais"), QStringLiteral("LOGOMARCA"));
        auto* btnLogo = botao("btnlogomarca", QStringLiteral("Selecione o Logo..."), w);
        // The filter proposes BMP files but also offers all files, so the chosen path may have
        // another extension. An empty answer keeps the present logo.
        connect(btnLogo, &QPushButton::clicked, this, [this, logo] {
            const QString a = ServicoJanelas::Atual().EscolherArquivo(
                this, QStringLiteral("Selecione o Logo"),
                QStringLiteral("Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)"), FDados.PastaExe());
            if (!a.isEmpty()) logo->setText(a);
        });
        c.Form()->addRow(QString(), btnLogo);
        // Empty: "Etiquetas_emb" in the program's data folder.
        Pasta(w, c.Form(), QStringLiteral("Pasta dos Layouts de Etiqueta de Embalagem"),
              QStringLiteral("PASTA_ETIQUETAS_EMB"));
    }
    // Balança
    {
        QWidget* w = pagina(QStringLiteral("Balança"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new QLabel(
            QStringLiteral("Como configurar a leitura da etiqueta de balanca (EAN-13) - balanca de SEÇÃO"), w));
        auto* exp =
            new QLabel(QStringLiteral("A balanca imprime um codigo de barras de 13 digitos que comeca com 2. Voce "
                                      "so precisa dizer ONDE fica o VALOR (peso ou preco) dentro do codigo: a "
                                      "POSICAO inicial e o TAMANHO (quantos digitos) do valor."),
                       w);
        exp->setWordWrap(true);
        l->addWidget(exp);
        l->addWidget(new QLabel(
            QStringLiteral("Previa da configuracao atual (mude Pos./Tam. abaixo e veja a celula verde se mover):"), w));
        pbPreviaEtiqueta = new TPreviaEtiqueta(w);
        l->addWidget(pbPreviaEtiqueta);
        l->addWidget(new QLabel(
            QStringLiteral(
                "Verde = VALOR lido   |   Cinza = prefixo e digito verificador   |   Claro = codigo do produto"),
            w));
        l->addWidget(new QLabel(QStringLiteral("Onde fica o valor (peso ou preco)"), w));
        auto* f = new QFormLayout;
        l->addLayout(f);
        // Both radio buttons have the same parent, so Qt lets only one be checked. That is why
        // CarregarTudo and btnTestarEtiquetaClick check one and never clear the other.
        rbPreco = new QRadioButton(QStringLiteral("Preco total"), w);
        rbPreco->setObjectName(QStringLiteral("rbPreco"));
        rbPeso = new QRadioButton(QStringLiteral("Peso"), w);
        rbPeso->setObjectName(QStringLiteral("rbPeso"));
        auto* radios = new QHBoxLayout;
        radios->addWidget(rbPreco);
        radios->addWidget(rbPeso);
        f->addRow(QStringLiteral("O valor na etiqueta é:"), radios);
        // The starting texts 8 and 5 equal the fallbacks used in AtualizarPrevia. CarregarTudo
        // replaces them with the layout read by FConfig.
        edtBalPosicao = new QLineEdit(QStringLiteral("8"), w);
        edtBalPosicao->setObjectName(QStringLiteral("edtBalPosicao"));
        edtBalTamanho = new QLineEdit(QStringLiteral("5"), w);
        edtBalTamanho->setObjectName(QStringLiteral("edtBalTamanho"));
        f->addRow(QStringLiteral("Posição Valor"), edtBalPosicao);
        f->addRow(QStringLiteral("Tamanho Valor"), edtBalTamanho);
        // The caption itself is clicked to show or hide the rarely changed fields.
        lblAvancado = botao("lblAvancado", QStringLiteral("+ Avancado (raramente muda)"), w);
        lblAvancado->setFlat(true);
        lblAvancado->setCursor(Qt::PointingHandCursor);
        f->addRow(lblAvancado);
        pnlAvancado = new QWidget(w);
        // These two fields are tied to FVinculo like those of the other pages, so they are loaded
        // and stored even while the panel is hidden.
        config::TPaginaCampos a(pnlAvancado, v);
        a.Texto(QStringLiteral("Prefixo Cód.Barra"), QStringLiteral("PREFIXO_BALANCA"));
        a.Texto(QStringLiteral("Digitos"), QStringLiteral("ZERO_BALANCA"));
        pnlAvancado->setVisible(false);
        l->addWidget(pnlAvancado);
        auto* btnEtiqueta = botao("btnTestarEtiqueta", QStringLiteral("Identificar etiqueta..."), w);
        l->addWidget(btnEtiqueta);
        auto* passos =
            new QLabel(QStringLiteral("Não sabe o layout do cliente?\n"
                                      "1) Pegue uma etiqueta impressa pela balança dele.\n"
                                      "2) Clique em \"Identificar etiqueta\", cole o código e digite o valor "
                                      "R$ e o peso impressos.\n"
                                      "3) Clique Identificar e depois Aplicar esta configuração.\n"
                                      "4) Grave (F2) e reabra o Tarnelo."),
                       w);
        l->addWidget(passos);
        auto* nota =
            new QLabel(QStringLiteral("Esta página trata da balança de SEÇÃO, cuja etiqueta é lida no caixa. A "
                                      "carga de produtos na balança fica em \"Cadastros > Balança\"; o peso lido "
                                      "direto no caixa é configurado por terminal em \"Cadastros > Terminais > aba "
                                      "Balanças\"."),
                       w);
        nota->setWordWrap(true);
        l->addWidget(nota);
        l->addStretch();
        // Each keystroke in position or size redraws the preview, which lets the user try a layout
        // before anything is saved.
        connect(edtBalPosicao, &QLineEdit::textChanged, this, [this] { AtualizarPrevia(); });
        connect(edtBalTamanho, &QLineEdit::textChanged, this, [this] { AtualizarPrevia(); });
        connect(lblAvancado, &QPushButton::clicked, this, &TfrmConfig::lblAvancadoClick);
        connect(btnEtiqueta, &QPushButton::clicked, this, &TfrmConfig::btnTestarEtiquetaClick);
    }

    // This page is not part of either link. It loads and saves itself, through Carregar in
    // CarregarTudo and GravarSeEditando in cxGravarClick.
    tsEtiquetas = new TPaginaEtiquetas(FDados, pcConfig);
    pcConfig->addTab(tsEtiquetas, QStringLiteral("Etiquetas"));

    // Placed below the tabs rather than in one of them, so it stays in view whichever tab is open.
    // It appears once cxButton2Click has an answer and is hidden again on leaving.
    pnlStatus = new QGroupBox(QStringLiteral("Status do Serviço Sefaz"), this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    auto* ls = new QVBoxLayout(pnlStatus);
    lblStatus = new QLabel(pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    ls->addWidget(lblStatus);
    pnlStatus->setVisible(false);
    raiz->addWidget(pnlStatus);

    auto* rodape = new QHBoxLayout;
    cxGravar = botao("cxGravar", QStringLiteral("F2 | Gravar"), this);
    cxButton1 = botao("cxButton1", QStringLiteral("Valid. Certificado"), this);
    cxButton1->setToolTip(QStringLiteral("Verificar a Data Validade Certificado"));
    cxButton2 = botao("cxButton2", QStringLiteral("Status Serviço "), this);
    cxSair = botao("cxSair", QStringLiteral("ESC | Sair"), this);
    rodape->addWidget(cxButton1);
    rodape->addWidget(cxButton2);
    rodape->addStretch();
    rodape->addWidget(cxGravar);
    rodape->addWidget(cxSair);
    raiz->addLayout(rodape);
    resize(900, 680);
    connect(cxGravar, &QPushButton::clicked, this, &TfrmConfig::cxGravarClick);
    connect(cxSair, &QPushButton::clicked, this, &TfrmConfig::cxSairClick);
    connect(cxButton1, &QPushButton::clicked, this, &TfrmConfig::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TfrmConfig::cxButton2Click);

    // Has to be last: it writes to widgets from several pages, and their signals reach the preview
    // and the e-mail hint, so all of them must exist by now.
    CarregarTudo();
}

// Defined in this file because a unique_ptr needs the complete type to delete its object, and
// TVinculoCampos is complete here.
TfrmConfig::~TfrmConfig() = default;

// Fills the whole screen. The datasets are opened first, then both links copy them to their
// fields, and only then come the values copied by hand, some of which depend on fields already
// filled. For the scale, a MODELO_BALANCA of 3 checks rbPreco, and any other content, including
// one that is not a number, checks rbPeso.
void TfrmConfig::CarregarTudo()
{
    FConfig.Abrir();
    FVinculo->Carregar();
    FVinculoSped->Carregar();
    const config::TConexaoApp app = FConfig.CarregarConexao();
    edtServidorApp->setText(app.servidor);
    edtUsuarioApp->setText(app.usuario);
    edtSenhaApp->setText(app.senha);
    edtDatabaseApp->setText(app.database);
    edtAtualizacao->setText(app.atualizacao);
    TConjuntoDados& c = FConfig.Config();
    // Uses the port as one of its inputs, taken from the field and not from the dataset, so
    // FVinculo->Carregar must have run before.
    cbSegurancaEmail->setCurrentIndex(int(config::TConfiguracoesFiscais::SegurancaDe(
        c.Texto(QStringLiteral("EMAILSSL")), c.Texto(QStringLiteral("EMAILTLS")), edtEmailPorta->text())));
    chkMostrar->setChecked(false);
    // Called directly because a combo box sends no signal when the row it is given is already the
    // current one, and the hint could then stay blank.
    AtualizarDicaEmail();
    (c.Campo(QStringLiteral("MODELO_BALANCA")).toInt() == 3 ? rbPreco : rbPeso)->setChecked(true);
    const auto [pos, tam] = FConfig.LerLayoutBalanca();
    edtBalPosicao->setText(QString::number(pos));
    edtBalTamanho->setText(QString::number(tam));
    // Needed even though the two fields are connected to it: when the stored layout is 8 and 5,
    // the texts do not change, no signal is sent and the preview would never receive its numbers.
    AtualizarPrevia();
    tsEtiquetas->Carregar();
    pcConfig->setCurrentIndex(0);
}

config::TSegurancaEmail TfrmConfig::Seguranca() const
{
    // An empty selection has the row number -1, which is no valid choice; it counts as 0, the
    // first item.
    return static_cast<config::TSegurancaEmail>(std::max(0, cbSegurancaEmail->currentIndex()));
}

// Rewrites the hint from the security chosen and the port typed. The hint turns red when DicaEmail
// sets alerta, and the empty style sheet removes the red once the combination is accepted.
void TfrmConfig::AtualizarDicaEmail()
{
    bool alerta = false;
    lblDicaEmail->setText(config::TConfiguracoesFiscais::DicaEmail(Seguranca(), edtEmailPorta->text(), &alerta));
    lblDicaEmail->setStyleSheet(alerta ? QStringLiteral("color: red;") : QString());
}

void TfrmConfig::AtualizarPrevia()
{
    // Works from the typed text, with 8 and 5 as fallbacks, so the preview shows what is on screen
    // and not what was last saved.
    pbPreviaEtiqueta->Definir(config::TConfiguracoesFiscais::NumeroOu(edtBalPosicao->text(), 8),
                              config::TConfiguracoesFiscais::NumeroOu(edtBalTamanho->text(), 5));
}

// Saves everything and closes. The CSC is checked first: a non-numeric or overlong id stops the
// save, while a short token only asks for confirmation. Nothing is written to the datasets before
// these checks have passed.
void TfrmConfig::cxGravarClick()
{
    using config::TConfiguracoesFiscais;
    // The token is a Segredo field, so its plain value is asked of FVinculo rather than read with
    // text. The check and the length in the message refer to this value, without blanks at the
    // ends.
    const QString token = FVinculo->SegredoClaro(edtToken).trimmed();
    const config::TCsc csc = TConfiguracoesFiscais::ValidarCSC(edtIdToken->text(), token);
    if (csc == config::TCsc::IdNaoNumerico || csc == config::TCsc::IdLongo) {
        // Tab 1 is Certificado, the second page added; a new page placed before it would shift
        // this number, also used in cxButton2Click. Searching for tsCertificado in pcConfig would
        // not help, as it is the widget inside the tab's scroll area. The tab is opened before the
        // focus is set so that the user sees the field.
        pcConfig->setCurrentIndex(1);
        TDialogo::Avisar(QStringLiteral("IdToken/IdCSC invalido"), TConfiguracoesFiscais::MensagemCSC(csc));
        edtIdToken->setFocus();
        return;
    }
    if (csc == config::TCsc::TokenCurto) {
        pcConfig->setCurrentIndex(1);
        if (!TDialogo::Confirmar(QStringLiteral("Confirme o CSC"),
                                 TConfiguracoesFiscais::MensagemCSC(csc, int(token.size())))) {
            edtToken->setFocus();
            return;
        }
    }
    QString avisoBalanca;
    try {
        // Both links must move the fields into the datasets before FConfig.Gravar, which gets as
        // parameters only the values that have no link. If a step throws, the message is shown and
        // the dialog stays open with what the user typed.
        FVinculo->Gravar();
        FVinculoSped->Gravar();
        // The values are matched by position: server, user, password, database, update address.
        // All are strings, so two in the wrong order would still compile.
        const config::TConexaoApp app{edtServidorApp->text(), edtUsuarioApp->text(), edtSenhaApp->text(),
                                      edtDatabaseApp->text(), edtAtualizacao->text()};
        FConfig.Gravar(rbPreco->isChecked(), Seguranca(), app, edtBalPosicao->text(), edtBalTamanho->text(),
                       &avisoBalanca);
        tsEtiquetas->GravarSeEditando();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The warning about the scale does not stop the save. It is shown after everything went
    // through and before the dialog closes.
    if (!avisoBalanca.isEmpty()) TDialogo::Mensagem(avisoBalanca);
    pnlStatus->setVisible(false);
    FSaindo = true;
    QDialog::accept();
}

// Leaves without saving, after asking. The edits held in the three datasets are cancelled first
// and the transaction is rolled back afterwards. Answering no changes nothing and keeps the dialog
// open.
void TfrmConfig::cxSairClick()
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da tela?")))
        return;
    FConfig.Config().Cancelar();
    FConfig.Sped().Cancelar();
    FConfig.Parametro().Cancelar();
    FDados.Rollback();
    pnlStatus->setVisible(false);
    FSaindo = true;
    // The qualified call goes straight to the base class. Calling the overridden reject here would
    // be one more turn through the FSaindo test.
    QDialog::reject();
}

// Qt also calls this when the window is closed from its title bar. With FSaindo still false the
// request goes to cxSairClick, so that way out asks the same question and undoes the same edits;
// if the user says no, the window remains.
void TfrmConfig::reject()
{
    if (FSaindo) {
        QDialog::reject();
        return;
    }
    cxSairClick();
}

void TfrmConfig::cxButton1Click()
{
    try {
        // Puts the certificate path, password and other typed values into the dataset, so that the
        // check uses what is on screen before it has been saved. Carregar afterwards shows in the
        // fields whatever the check left in the dataset.
        FVinculo->Gravar();
        const QDate validade = FConfig.ValidadeCertificado(PrepararMotor);
        FVinculo->Carregar();
        TDialogo::Mensagem(validade.toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Valid. Certificado"), QString::fromUtf8(e.what()));
    }
}

// Asks the tax authority's service for its status with the settings on screen, which Gravar first
// puts into the dataset. When the call fails, only the error is shown and the panel keeps its
// earlier state.
void TfrmConfig::cxButton2Click()
{
    try {
        FVinculo->Gravar();
        const config::TStatusSefaz s = FConfig.StatusServico(PrepararMotor);
        FVinculo->Carregar();
        // All seven values go into a single arg call, which replaces the markers in one pass. A
        // percent sign and digit inside a text from the server is therefore not taken for a
        // marker, as it could be in a chain of calls. The numeric code is converted because this
        // form accepts only strings.
        lblStatus->setText(QStringLiteral("Ambiente: %1\nVer Aplic : %2\nCod. Serviço: %3\nStatus  Serviço: %4\n"
                                          "Codigo UF : %5\nData Consulta : %6\nObs: %7")
                               .arg(s.ambiente, s.verAplic, QString::number(s.cStat), s.xMotivo, s.cUF,
                                    s.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), s.xObs));
        pnlStatus->setVisible(true);
        pcConfig->setCurrentIndex(1);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Status Serviço"), QString::fromUtf8(e.what()));
    }
}

// Tests the mail settings exactly as typed, without storing them. The password is a Segredo field
// and so comes from SegredoClaro instead of the visible text.
void TfrmConfig::btnTestarEmailClick()
{
    const TConfigSMTP cfg =
        config::TConfiguracoesFiscais::ConfigSmtp(edtEmailHost->text(), edtEmailPorta->text(), edtEmailUser->text(),
                                                  FVinculo->SegredoClaro(edtEmailSenha), Seguranca());
    if (!cfg.Completa()) {
        TDialogo::Avisar(QStringLiteral("Teste de envio"),
                         QStringLiteral("Preencha servidor, porta, usuário e senha antes de testar."));
        return;
    }
    const auto destino = ServicoDialogo::Atual().PedirTexto(QStringLiteral("Teste de envio"),
                                                            QStringLiteral("Enviar o e-mail de teste para:"),
                                                            cfg.Usuario, QString(), QString());
    // No value means the user gave up on the address, and the test ends without a message.
    if (!destino) return;
    // The disabled button prevents a second test while this one runs. Exceptions are caught below,
    // before the cursor and button are restored, so that a failed test does not leave the wait
    // cursor on or the button dead. Each override cursor set needs exactly one restore.
    btnTestarEmail->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString mensagem;
    bool ok = false;
    try {
        // The message is passed by reference for Testar to fill. If an exception comes instead,
        // its text takes that place and ok stays false, so the result is shown as a warning.
        ok = TEmailSMTP::Testar(cfg, destino->trimmed(), mensagem);
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    btnTestarEmail->setEnabled(true);
    if (ok)
        TDialogo::Informar(QStringLiteral("Teste de envio"), mensagem);
    else
        TDialogo::Avisar(QStringLiteral("Teste de envio"), mensagem);
}

void TfrmConfig::Button3Click()
{
    const config::TConexaoApp app{edtServidorApp->text(), edtUsuarioApp->text(), edtSenhaApp->text(),
                                  edtDatabaseApp->text(), edtAtualizacao->text()};
    // With database, user and password all blank there is no app connection to test, and the click
    // does nothing, even if a server or update address is typed.
    if (app.database.isEmpty() && app.usuario.isEmpty() && app.senha.isEmpty()) return;
    TDialogo::Mensagem(config::TConfiguracoesFiscais::TestarConexaoApp(app) ? QStringLiteral("Conexão APP ok!")
                                                                            : QStringLiteral("Erro Conexão APP!"));
}

// Lets the user work out the layout from a printed label and copies the result to the screen.
// Nothing is saved yet: the values reach the database only through cxGravarClick, as the closing
// message tells the user.
void TfrmConfig::btnTestarEtiquetaClick()
{
    const TAplicacaoEtiqueta a = TFormSimuladorEtiqueta::Executar();
    if (!a.Aplicar) return;
    (a.EhPreco ? rbPreco : rbPeso)->setChecked(true);
    edtBalPosicao->setText(QString::number(a.PosicaoValor));
    edtBalTamanho->setText(QString::number(a.TamanhoValor));
    // The prefix is written only when one was found and the dataset is being edited. Gravar goes
    // before Define because Carregar rewrites the linked fields from the dataset and would
    // otherwise discard typing not yet stored. Type, position and size have no link, so Carregar
    // does not undo the values just set above.
    if (FConfig.Config().EmEdicao() && !a.Prefixo.isNull()) {
        FVinculo->Gravar();
        FConfig.Config().Define(QStringLiteral("PREFIXO_BALANCA"), QString(a.Prefixo));
        FVinculo->Carregar();
    }
    AtualizarPrevia();
    TDialogo::Mensagem(QStringLiteral("Configuracao aplicada na aba Balanca. Confira a previa e clique F2 | Gravar."));
}

void TfrmConfig::lblAvancadoClick()
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false when only
    // its tab is out of view, and so would not describe the panel's own state.
    const bool mostrar = pnlAvancado->isHidden();
    pnlAvancado->setVisible(mostrar);
    lblAvancado->setText(mostrar ? QStringLiteral("- Avancado (raramente muda)")
                                 : QStringLiteral("+ Avancado (raramente muda)"));
}

// F2 and F10 save, and Esc leaves with the question. These keys end here; the others go on to
// QDialog. A key arrives only if the focused widget did not use it.
void TfrmConfig::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F10) {
        cxGravarClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cxSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

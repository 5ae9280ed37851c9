/*
 * Edits the company's billing configuration in a two-page dialog. The constructor builds the
 * widgets, opens the row through m_config and calls CarregarCampos, which copies the columns into
 * the widgets; on confirmation descarregar copies them back, m_config checks the result and the
 * base dialog saves it. Text boxes are reached by column name through m_campos, so loading and
 * saving run over the same name lists. The flag m_carregando keeps the bank combo's change handler
 * quiet while the program itself fills the screen.
 */
#include "backoffice/finance/boleto/telas/FrmCBRconfig.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Columns edited as plain text. Each name in these three lists needs a campo() call in the
// constructor: Campo() gives null for an unknown column, and both CarregarCampos and descarregar
// use the result unchecked. The two secrets are left out because they take their own path through
// m_config.
const char* const kTexto[] = {"DIRENVIA",   "DIRRECEBE",  "DIRRECEBEBKP", "AGENCIAD",    "CONTA",       "CONTADIG",
                              "CODCEDENTE", "CONVENIO",   "ESPECIEDOC",   "COBMOEDA",    "COBACEITE",   "CARTEIRA",
                              "MODALIDADE", "LOCALPAGTO", "WS_VERSAO_DF", "WS_CLIENT_ID", "WS_KEY_USER", "WS_SCOPE",
                              "WS_ARQ_CRT", "WS_ARQ_KEY", "WS_ARQ_PFX",   "PIX_CHAVE"};
// Columns saved as whole numbers, where an empty box means null.
const char* const kInteiro[] = {"NUMERO_BOLETO", "CODBANCO", "AGENCIA", "DIAS_PROTESTO"};
// Percentages, shown with a decimal comma and two places; an empty box is saved as zero, not as
// null.
const char* const kMoeda[] = {"PERC_MULTA", "PERC_JUROS_MES"};

// The user sees Texto, while Valor travels as item data; escolher searches that data and
// descarregar saves it.
void preencher(QComboBox* c, const QList<TItemLista>& itens)
{
    for (const TItemLista& i : itens) c->addItem(i.Texto, i.Valor);
}

// Selects the item whose data equals the value, compared as trimmed text so that a number 1 and a
// text "1" match. With no match, a null value included, it falls back to the first item.
void escolher(QComboBox* c, const QVariant& valor)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString() == valor.toString().trimmed()) {
            c->setCurrentIndex(i);
            return;
        }
    c->setCurrentIndex(0);
}

// Formats for the screen with a comma, so 2.5 becomes "2,50"; descarregar undoes this before
// parsing.
QString moedaTexto(Currency v)
{
    QString s = v.toString(2);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void TfrmCBRconfig::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCBRconfig"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Tested when the screen is opened, not when it is registered, so registration may run
        // before the data session exists.
        if (!Dados) return nullptr;
        // The screen holds the bank credentials: it opens only with the right to see it.
        if (!TDireitosTela::Ler(*Dados, QStringLiteral("MnBoletoConfig"), QStringLiteral("TfrmCBRconfig")).visualizar) {
            TDialogo::Avisar(QStringLiteral("Configurações da Cobrança"),
                             QStringLiteral("Usuário sem permissão para acessar a configuração da cobrança."));
            return nullptr;
        }
        return new TfrmCBRconfig(*Dados, parent);
    });
}

// Creates the text box of one column and enters it in m_campos, which is how the rest of the class
// finds it. The parent widget owns the box; the map only points to it. A size of 0 keeps Qt's own
// length limit.
QLineEdit* TfrmCBRconfig::campo(const char* coluna, QWidget* pai, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QStringLiteral("edt") + QLatin1String(coluna));
    if (tamanho > 0) e->setMaxLength(tamanho);
    m_campos.insert(QLatin1String(coluna), e);
    return e;
}

TfrmCBRconfig::TfrmCBRconfig(TDados& dados, QWidget* parent)
    : TfrmDefaultCadastro(parent), m_dados(dados), m_config(dados, dados.PastaExe())
{
    setObjectName(QStringLiteral("frmCBRconfig"));
    setWindowTitle(QStringLiteral("Configurações da Cobrança"));
    resize(900, 640);
    // The base dialog works on the record inside m_config through this pointer, so both address
    // the same row.
    dtsDefault = &m_config.Cadastro();
    m_config.CriarPastas();

    // "Cobrança"
    tabCobranca = tabDefault;
    pageDefault->setTabText(0, QStringLiteral("Cobrança"));
    auto* lc = new QVBoxLayout(tabCobranca);
    auto* gDir = new QGroupBox(QStringLiteral("Diretórios"), tabCobranca);
    auto* fDir = new QGridLayout(gDir);
    // Adds one folder row: label, path box and a "..." button that runs the given handler.
    auto pastaLinha = [&](int linha, const QString& rotulo, const char* coluna, const char* botao, void (TfrmCBRconfig::*h)()) {
        fDir->addWidget(new QLabel(rotulo, gDir), linha, 0);
        QLineEdit* e = campo(coluna, gDir, 300);
        e->setProperty("semMaiusculas", true);
        fDir->addWidget(e, linha, 1);
        auto* b = new QToolButton(gDir);
        b->setObjectName(QLatin1String(botao));
        b->setText(QStringLiteral("..."));
        // The handler pointer is captured by value because the click comes long after this
        // helper's parameters are gone.
        connect(b, &QToolButton::clicked, this, [this, h] { (this->*h)(); });
        fDir->addWidget(b, linha, 2);
    };
    pastaLinha(0, QStringLiteral("Remessa"), "DIRENVIA", "btnDirEnvia", &TfrmCBRconfig::btnDirEnviaClick);
    pastaLinha(1, QStringLiteral("Retorno"), "DIRRECEBE", "btnDirRecebe", &TfrmCBRconfig::btnDirRecebeClick);
    pastaLinha(2, QStringLiteral("Diretório de backup do recebimento"), "DIRRECEBEBKP", "btnDirBackup",
               &TfrmCBRconfig::btnDirBackupClick);
    fDir->addWidget(new QLabel(QStringLiteral("Layout"), gDir), 3, 0);
    cboCNAB = new QComboBox(gDir);
    cboCNAB->setObjectName(QStringLiteral("cboCNAB"));
    cboCNAB->addItems(TConfigCobranca::LayoutsCnab());
    fDir->addWidget(cboCNAB, 3, 1);
    fDir->addWidget(new QLabel(QStringLiteral("Numeração Inicial"), gDir), 4, 0);
    // Nine digits at most keep the number inside an int when descarregar converts it: 999999999 is
    // below 2147483647.
    fDir->addWidget(campo("NUMERO_BOLETO", gDir, 9), 4, 1);
    fDir->addWidget(new QLabel(QStringLiteral("Conta do banco (retorno)"), gDir), 5, 0);
    cboID_CONTA_BANCO = new QComboBox(gDir);
    cboID_CONTA_BANCO->setObjectName(QStringLiteral("cboID_CONTA_BANCO"));
    preencher(cboID_CONTA_BANCO, m_config.ContasBanco());
    fDir->addWidget(cboID_CONTA_BANCO, 5, 1);
    lc->addWidget(gDir);

    auto* gCob = new QGroupBox(QStringLiteral("Cobrança"), tabCobranca);
    auto* fCob = new QGridLayout(gCob);
    fCob->addWidget(new QLabel(QStringLiteral("Tipo"), gCob), 0, 0);
    cboTIPOCOBRANCA = new QComboBox(gCob);
    cboTIPOCOBRANCA->setObjectName(QStringLiteral("cboTIPOCOBRANCA"));
    preencher(cboTIPOCOBRANCA, TConfigCobranca::Bancos());
    cboTIPOCOBRANCA->view()->setMinimumWidth(420);
    fCob->addWidget(cboTIPOCOBRANCA, 0, 1, 1, 3);
    fCob->addWidget(new QLabel(QStringLiteral("Banco"), gCob), 1, 0);
    fCob->addWidget(campo("CODBANCO", gCob, 3), 1, 1);
    fCob->addWidget(new QLabel(QStringLiteral("Agência"), gCob), 2, 0);
    fCob->addWidget(campo("AGENCIA", gCob, 5), 2, 1);
    fCob->addWidget(campo("AGENCIAD", gCob, 10), 2, 2);
    fCob->addWidget(new QLabel(QStringLiteral("Conta"), gCob), 3, 0);
    fCob->addWidget(campo("CONTA", gCob, 15), 3, 1);
    fCob->addWidget(campo("CONTADIG", gCob, 1), 3, 2);
    // Rows 0 to 3 are placed by hand above. The eight linhaTexto calls take rows 4 to 11, leaving
    // 12 for the instruction label and 13 for its text, so a new call moves the rest down by
    // itself.
    int linha = 4;
    auto linhaTexto = [&](const QString& rotulo, const char* coluna, int tamanho) {
        fCob->addWidget(new QLabel(rotulo, gCob), linha, 0);
        fCob->addWidget(campo(coluna, gCob, tamanho), linha, 1, 1, 3);
        ++linha;
    };
    linhaTexto(QStringLiteral("Código Cedente"), "CODCEDENTE", 20);
    linhaTexto(QStringLiteral("Convenio"), "CONVENIO", 15);
    linhaTexto(QStringLiteral("Espécie"), "ESPECIEDOC", 3);
    linhaTexto(QStringLiteral("Moeda"), "COBMOEDA", 10);
    linhaTexto(QStringLiteral("Aceite"), "COBACEITE", 10);
    linhaTexto(QStringLiteral("Carteira"), "CARTEIRA", 15);
    linhaTexto(QStringLiteral("Modalidade"), "MODALIDADE", 15);
    linhaTexto(QStringLiteral("Local de Pagamento"), "LOCALPAGTO", 100);
    fCob->addWidget(new QLabel(QStringLiteral("Instrução 1 (Texto de responsabilidade do beneficiário.)  286 Caracteres"), gCob),
                    linha++, 0, 1, 4);
    memINSTRUCAO1 = new QPlainTextEdit(gCob);
    memINSTRUCAO1->setObjectName(QStringLiteral("memINSTRUCAO1"));
    memINSTRUCAO1->setMaximumHeight(70);
    fCob->addWidget(memINSTRUCAO1, linha++, 0, 1, 4);
    lc->addWidget(gCob);

    // "Registro Online / PIX"
    tabRegistro = new QWidget(pageDefault);
    tabRegistro->setObjectName(QStringLiteral("tabRegistro"));
    pageDefault->addTab(tabRegistro, QStringLiteral("Registro Online / PIX"));
    auto* lr = new QVBoxLayout(tabRegistro);
    auto* gForma = new QGroupBox(QStringLiteral(" Forma de registro da cobrança "), tabRegistro);
    auto* fForma = new QFormLayout(gForma);
    cboFORMA_REGISTRO = new QComboBox(gForma);
    cboFORMA_REGISTRO->setObjectName(QStringLiteral("cboFORMA_REGISTRO"));
    preencher(cboFORMA_REGISTRO, TConfigCobranca::FormasRegistro());
    fForma->addRow(QStringLiteral("Forma de registro"), cboFORMA_REGISTRO);
    cboWS_AMBIENTE = new QComboBox(gForma);
    cboWS_AMBIENTE->setObjectName(QStringLiteral("cboWS_AMBIENTE"));
    preencher(cboWS_AMBIENTE, TConfigCobranca::Ambientes());
    fForma->addRow(QStringLiteral("Ambiente"), cboWS_AMBIENTE);
    fForma->addRow(QStringLiteral("Versão API"), campo("WS_VERSAO_DF", gForma, 10));
    lblDica = new QLabel(TConfigCobranca::DicaInicial(), gForma);
    lblDica->setObjectName(QStringLiteral("lblDica"));
    lblDica->setWordWrap(true);
    fForma->addRow(lblDica);
    lr->addWidget(gForma);

    auto* gCred = new QGroupBox(QStringLiteral(" Credenciais da API (registro online) "), tabRegistro);
    auto* fCred = new QGridLayout(gCred);
    int lcred = 0;
    // Adds one credential row. A secret is masked while typed, and the "..." button appears only
    // for the rows that name a file and pass a handler.
    auto credencial = [&](const QString& rotulo, const char* coluna, int tamanho, bool senha,
                          const char* botao = nullptr, void (TfrmCBRconfig::*h)() = nullptr) {
        fCred->addWidget(new QLabel(rotulo, gCred), lcred, 0);
        QLineEdit* e = campo(coluna, gCred, tamanho);
        e->setProperty("semMaiusculas", true);
        if (senha) e->setEchoMode(QLineEdit::Password);
        fCred->addWidget(e, lcred, 1);
        if (botao) {
            auto* b = new QToolButton(gCred);
            b->setObjectName(QLatin1String(botao));
            b->setText(QStringLiteral("..."));
            connect(b, &QToolButton::clicked, this, [this, h] { (this->*h)(); });
            fCred->addWidget(b, lcred, 2);
        }
        ++lcred;
    };
    credencial(QStringLiteral("Client ID"), "WS_CLIENT_ID", 500, false);
    credencial(QStringLiteral("Client Secret"), "WS_CLIENT_SECRET", 500, true);
    credencial(QStringLiteral("Key User / Developer Application Key"), "WS_KEY_USER", 500, false);
    credencial(QStringLiteral("Scope (quando exigido pelo banco)"), "WS_SCOPE", 500, false);
    credencial(QStringLiteral("Certificado público (.crt/.pem)"), "WS_ARQ_CRT", 255, false, "btnArqCrt", &TfrmCBRconfig::btnArqCrtClick);
    credencial(QStringLiteral("Chave privada (.key/.pem)"), "WS_ARQ_KEY", 255, false, "btnArqKey", &TfrmCBRconfig::btnArqKeyClick);
    credencial(QStringLiteral("Certificado PFX (.pfx/.p12)"), "WS_ARQ_PFX", 255, false, "btnArqPfx", &TfrmCBRconfig::btnArqPfxClick);
    credencial(QStringLiteral("Senha do PFX"), "WS_SENHA_PFX", 100, true);
    lr->addWidget(gCred);

    auto* gPix = new QGroupBox(QStringLiteral(" PIX híbrido e encargos padrão "), tabRegistro);
    auto* fPix = new QGridLayout(gPix);
    chkPIX_INDICADOR = new QCheckBox(QStringLiteral("Gerar PIX no boleto (API)"), gPix);
    chkPIX_INDICADOR->setObjectName(QStringLiteral("chkPIX_INDICADOR"));
    fPix->addWidget(chkPIX_INDICADOR, 0, 0, 1, 2);
    fPix->addWidget(new QLabel(QStringLiteral("Tipo da chave"), gPix), 1, 0);
    cboPIX_TIPO_CHAVE = new QComboBox(gPix);
    cboPIX_TIPO_CHAVE->setObjectName(QStringLiteral("cboPIX_TIPO_CHAVE"));
    preencher(cboPIX_TIPO_CHAVE, TConfigCobranca::TiposChave());
    fPix->addWidget(cboPIX_TIPO_CHAVE, 1, 1);
    fPix->addWidget(new QLabel(QStringLiteral("Chave PIX"), gPix), 2, 0);
    QLineEdit* chave = campo("PIX_CHAVE", gPix, 100);
    chave->setProperty("semMaiusculas", true);
    fPix->addWidget(chave, 2, 1);
    fPix->addWidget(new QLabel(QStringLiteral("Multa %:"), gPix), 3, 0);
    fPix->addWidget(campo("PERC_MULTA", gPix, 10), 3, 1);
    fPix->addWidget(new QLabel(QStringLiteral("Juros % mês:"), gPix), 4, 0);
    fPix->addWidget(campo("PERC_JUROS_MES", gPix, 10), 4, 1);
    fPix->addWidget(new QLabel(QStringLiteral("Protesto (dias):"), gPix), 5, 0);
    fPix->addWidget(campo("DIAS_PROTESTO", gPix, 3), 5, 1);
    fPix->addWidget(new QLabel(QStringLiteral("Layout:"), gPix), 6, 0);
    cboLAYOUT_IMPRESSAO = new QComboBox(gPix);
    cboLAYOUT_IMPRESSAO->setObjectName(QStringLiteral("cboLAYOUT_IMPRESSAO"));
    preencher(cboLAYOUT_IMPRESSAO, TConfigCobranca::Layouts());
    fPix->addWidget(cboLAYOUT_IMPRESSAO, 6, 1);
    lr->addWidget(gPix);
    lr->addStretch(1);
    pageDefault->setCurrentIndex(0);

    // Connected after the combo is filled, so adding the items does not run the handler. The flag
    // then separates a choice by the user from the selection made by CarregarCampos.
    connect(cboTIPOCOBRANCA, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_carregando) cboTIPOCOBRANCAChange();
    });
    // The row must be open before loading, and the widgets must all exist by now, because
    // CarregarCampos reads the first and writes to the second.
    m_config.Abrir();
    CarregarCampos();
}

void TfrmCBRconfig::CarregarCampos()
{
    // Without the flag, selecting the stored bank further down would count as a new choice and
    // call EscolherBanco on a row that was only being shown.
    m_carregando = true;
    TEditorRegistro& ed = m_config.Editor();
    for (const char* c : kTexto) Campo(QLatin1String(c))->setText(ed.TextoCru(QLatin1String(c)).trimmed());
    // Null shows as an empty box, so it stays distinct from a stored 0, and descarregar turns the
    // empty box back into null.
    for (const char* c : kInteiro)
        Campo(QLatin1String(c))->setText(ed.Nulo(QLatin1String(c)) ? QString() : QString::number(ed.Inteiro(QLatin1String(c))));
    for (const char* c : kMoeda) Campo(QLatin1String(c))->setText(moedaTexto(ed.Moeda(QLatin1String(c))));
    // The secrets do not come from the editor directly: SegredoNaTela decides what the box shows,
    // and DefinirSegredo takes the text back on saving.
    for (const char* c : {"WS_CLIENT_SECRET", "WS_SENHA_PFX"}) Campo(QLatin1String(c))->setText(m_config.SegredoNaTela(QLatin1String(c)));
    memINSTRUCAO1->setPlainText(ed.TextoCru(QStringLiteral("INSTRUCAO1")));
    const QString cnab = ed.Texto(QStringLiteral("CNAB"));
    // This combo has no item data, so the layout is chosen by position: "CNAB 400" is index 1 and
    // everything else, an empty column included, is index 0. The order given by LayoutsCnab has to
    // agree with that.
    cboCNAB->setCurrentIndex(cnab == QLatin1String("CNAB 400") ? 1 : 0);
    escolher(cboTIPOCOBRANCA, ed.Texto(QStringLiteral("TIPOCOBRANCA")));
    escolher(cboFORMA_REGISTRO, ed.Texto(QStringLiteral("FORMA_REGISTRO")));
    escolher(cboWS_AMBIENTE, ed.Inteiro(QStringLiteral("WS_AMBIENTE")));
    escolher(cboPIX_TIPO_CHAVE, ed.Inteiro(QStringLiteral("PIX_TIPO_CHAVE")));
    escolher(cboLAYOUT_IMPRESSAO, ed.Inteiro(QStringLiteral("LAYOUT_IMPRESSAO")));
    // A null account matches no real account and ends on the first item, which descarregar reads
    // as "no account".
    escolher(cboID_CONTA_BANCO, ed.Nulo(QStringLiteral("ID_CONTA_BANCO")) ? QVariant() : QVariant(ed.Inteiro(QStringLiteral("ID_CONTA_BANCO"))));
    chkPIX_INDICADOR->setChecked(ed.Texto(QStringLiteral("PIX_INDICADOR")) == QLatin1String("S"));
    // Without a stored bank the label keeps the initial hint set by the constructor.
    if (!ed.Texto(QStringLiteral("TIPOCOBRANCA")).isEmpty()) lblDica->setText(TConfigCobranca::Dica(ed.Texto(QStringLiteral("TIPOCOBRANCA"))));
    m_carregando = false;
}

// The reverse of CarregarCampos: writes the widgets into the editor without saving the row. A
// column added to one of the two methods has to be added to the other.
void TfrmCBRconfig::descarregar()
{
    TEditorRegistro& ed = m_config.Editor();
    // Blank text is saved as null, never as an empty string or spaces; other text loses its outer
    // spaces.
    const auto textoOuNulo = [](const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); };
    for (const char* c : kTexto) ed.Define(QLatin1String(c), textoOuNulo(Campo(QLatin1String(c))->text()));
    for (const char* c : kInteiro) {
        // Text that is not a whole number, an empty box included, is saved as null. Leading zeros
        // are lost: "001" is saved as 1 and shown as "1" the next time.
        bool ok = false;
        const int v = Campo(QLatin1String(c))->text().trimmed().toInt(&ok);
        ed.Define(QLatin1String(c), ok ? QVariant(v) : QVariant());
    }
    for (const char* c : kMoeda) {
        QString t = Campo(QLatin1String(c))->text().trimmed();
        // Dots are taken as thousands separators and dropped before the comma becomes the decimal
        // point, so "1.234,56" turns into "1234.56". In the other order the new decimal point
        // would be removed as well.
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        ed.Define(QLatin1String(c), Currency::parse(t.isEmpty() ? QStringLiteral("0") : t).value_or(Currency()));
    }
    // Passed on as typed, without the trimming and the null for blank text that the other text
    // boxes get.
    for (const char* c : {"WS_CLIENT_SECRET", "WS_SENHA_PFX"}) m_config.DefinirSegredo(QLatin1String(c), Campo(QLatin1String(c))->text());
    ed.Define(QStringLiteral("INSTRUCAO1"), textoOuNulo(memINSTRUCAO1->toPlainText().left(300)));
    // The visible text itself is the stored value, and CarregarCampos compares against that same
    // text.
    ed.Define(QStringLiteral("CNAB"), cboCNAB->currentText());
    ed.Define(QStringLiteral("TIPOCOBRANCA"), cboTIPOCOBRANCA->currentData());
    ed.Define(QStringLiteral("FORMA_REGISTRO"), cboFORMA_REGISTRO->currentData());
    ed.Define(QStringLiteral("WS_AMBIENTE"), cboWS_AMBIENTE->currentData().toInt());
    ed.Define(QStringLiteral("PIX_TIPO_CHAVE"), cboPIX_TIPO_CHAVE->currentData().toInt());
    ed.Define(QStringLiteral("LAYOUT_IMPRESSAO"), cboLAYOUT_IMPRESSAO->currentData().toInt());
    // The first item stands for no account and is saved as a null that still has the type int.
    ed.Define(QStringLiteral("ID_CONTA_BANCO"), cboID_CONTA_BANCO->currentIndex() > 0 ? cboID_CONTA_BANCO->currentData()
                                                                                        : QVariant(QMetaType(QMetaType::Int)));
    ed.DefineMarca(QStringLiteral("PIX_INDICADOR"), chkPIX_INDICADOR->isChecked());
}

// Runs when the user picks another bank: m_config applies the choice to the configuration and
// answers with the hint for that bank.
void TfrmCBRconfig::cboTIPOCOBRANCAChange()
{
    const QString dica = m_config.EscolherBanco(cboTIPOCOBRANCA->currentData().toString());
    // An empty answer leaves the screen as it was, the earlier hint included.
    if (dica.isEmpty()) return;
    lblDica->setText(dica);
    if (m_config.Editor().EmEdicao()) {
        m_carregando = true;
        // Shows the bank code the editor now holds. The box has to follow, since descarregar saves
        // what the box contains and would otherwise put the previous code back.
        Campo(QStringLiteral("CODBANCO"))->setText(QString::number(m_config.Editor().Inteiro(QStringLiteral("CODBANCO"))));
        m_carregando = false;
    }
}

// Shared by the three folder buttons: the chosen path goes into the column's text box and reaches
// the editor only through descarregar.
void TfrmCBRconfig::escolherPasta(const char* coluna)
{
    const QString p = ServicoJanelas::Atual().EscolherPasta(this, QStringLiteral("Selecione um diretório"), m_dados.PastaExe());
    // An empty path means nothing was chosen, so neither the box nor the edit state changes.
    if (p.isEmpty()) return;
    // Filling a box from code is a change like typing, so the row is put into edit mode first
    // unless it already is.
    if (!m_config.Editor().EmEdicao()) m_config.Editor().Editar();
    Campo(QLatin1String(coluna))->setText(p);
}

// Works like escolherPasta, but for a file: the caller gives the window title and the filter, in
// Qt's form with ";;" between the entries.
void TfrmCBRconfig::escolherArquivo(const char* coluna, const QString& titulo, const QString& filtro)
{
    const QString a = ServicoJanelas::Atual().EscolherArquivo(this, titulo, filtro);
    if (a.isEmpty()) return;
    if (!m_config.Editor().EmEdicao()) m_config.Editor().Editar();
    Campo(QLatin1String(coluna))->setText(a);
}

void TfrmCBRconfig::btnDirEnviaClick()
{
    escolherPasta("DIRENVIA");
}
void TfrmCBRconfig::btnDirRecebeClick()
{
    escolherPasta("DIRRECEBE");
}
void TfrmCBRconfig::btnDirBackupClick()
{
    escolherPasta("DIRRECEBEBKP");
}
void TfrmCBRconfig::btnArqCrtClick()
{
    escolherArquivo("WS_ARQ_CRT", QStringLiteral("Certificado público da API"),
                    QStringLiteral("Certificado (*.crt *.pem *.cer);;Todos (*)"));
}
void TfrmCBRconfig::btnArqKeyClick()
{
    escolherArquivo("WS_ARQ_KEY", QStringLiteral("Chave privada da API"), QStringLiteral("Chave privada (*.key *.pem);;Todos (*)"));
}
void TfrmCBRconfig::btnArqPfxClick()
{
    escolherArquivo("WS_ARQ_PFX", QStringLiteral("Certificado PFX da API"), QStringLiteral("Certificado PFX (*.pfx *.p12);;Todos (*)"));
}

// Order matters: the widgets go into the editor first, PrepararGravacao then works on those
// values, and only after that does the base class save.
void TfrmCBRconfig::btnConfirmarClick()
{
    descarregar();
    try {
        m_config.PrepararGravacao();
    } catch (const std::exception& e) {
        // A refusal arrives as an exception whose text is shown to the user; the return skips the
        // save and keeps the dialog open with everything typed.
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The base dialog posts and commits (and keeps the dialog open on an error).
    TfrmDefaultCadastro::btnConfirmarClick();
}

/*
 * Builds the dialog that edits the point-of-sale terminals: a list of names on the left, five tabs
 * of bound fields on the right and a row of buttons below. FTerminais holds the current terminal's
 * row, and one FVinculo carries values between that row and the controls, Carregar towards the
 * screen and Gravar towards the row. Picking another name writes pending edits to the old row,
 * moves FTerminais and loads the new row through MostrarLinha. Storing is a second step,
 * FTerminais.Gravar, so a handler that needs what is on screen must call FVinculo->Gravar first.
 * FCarregando mutes the list's handler while the code itself refills the list.
 */
#include "backoffice/config/telas/FrmTerminais.h"

#include "backoffice/config/telas/Campos.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/ui/ServicoJanelas.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Makes a button that Enter does not press. With autoDefault off, a focused button passes Enter on
// to the dialog, where keyPressEvent moves the focus instead; Space and the mouse still click it.
// The object name lets the button be found by name from outside.
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}
// Turns numbers into combo box items, so that {110, 300} becomes "110", "300". The order given is
// the order shown.
QStringList numeros(std::initializer_list<int> v)
{
    QStringList r;
    for (int n : v) r << QString::number(n);
    return r;
}
} // namespace

// Creates the controls, then connects the signals, then loads the first terminal. The load must
// come last because MostrarLinha uses cbTipoFechamento and chkMeiaFolha, and ListarImpressoras
// uses the three port combos; before they are created there is nothing to fill.
TfrmTerminais::TfrmTerminais(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), FTerminais(dados)
{
    setObjectName(QStringLiteral("frmTerminais"));
    setWindowTitle(QStringLiteral("Terminais"));
    // The binder is built on FTerminais's row, so FTerminais has to exist first, which the
    // initialiser list ensures. The same binder is handed to all five tabs: a single Gravar or
    // Carregar therefore covers every bound field, including those on tabs that are not in front.
    FVinculo = std::make_unique<TVinculoCampos>(FTerminais.Linha());
    TVinculoCampos& v = *FVinculo;
    auto* raiz = new QVBoxLayout(this);
    auto* meio = new QHBoxLayout;
    lstTerminais = new QListWidget(this);
    lstTerminais->setObjectName(QStringLiteral("lstTerminais"));
    lstTerminais->setMaximumWidth(200);
    meio->addWidget(lstTerminais);
    pcTerminal = new QTabWidget(this);
    meio->addWidget(pcTerminal, 1);
    raiz->addLayout(meio);

    // Tab "Configurações"
    auto* cfg = new QWidget(pcTerminal);
    // The page helper is a local that ends with the constructor. What lasts is the widgets, owned
    // by their Qt parents, and the bindings held in FVinculo.
    config::TPaginaCampos c(cfg, v);
    c.Texto(QStringLiteral("Nº Vias"), QStringLiteral("NVIAS"));
    c.Texto(QStringLiteral("Nº Inicial"), QStringLiteral("NUMERACAO_INICIAL"));
    c.Marca(QStringLiteral("Usar Nº Inicial"), QStringLiteral("USAR_NUMERO_INICIAL"));
    c.Texto(QStringLiteral("Série"), QStringLiteral("SERIE"), 3)
        ->setToolTip(
            QStringLiteral("Série da NFC-e deste terminal. Emitente CNPJ: 0 a 889. Produtor rural (CPF): 920 a "
                           "969. Não usar 890-919 (nota avulsa) nem 970-989 (PAA)."));
    c.Lista(QStringLiteral("Tip de Impressora"), QStringLiteral("TIPOIMPRESSORA"),
            {{"1", QStringLiteral("Pedido A4")}, {"2", QStringLiteral("ESC/POS")}, {"3", QStringLiteral("Gráfico")}});
    // Adds an editable combo, so that a path missing from the offered ports can be typed in. The
    // column is bound to the inner line edit, which makes picked and typed text reach the row in
    // the same way. setEditable(true) must come before lineEdit(), because a combo that is not
    // editable returns null there.
    const auto porta = [&](const QString& caption, const QString& coluna, const char* nome) {
        auto* combo = new QComboBox(cfg);
        combo->setObjectName(QString::fromLatin1(nome));
        combo->setEditable(true);
        v.Texto(combo->lineEdit(), coluna);
        c.Form()->addRow(caption, combo);
        return combo;
    };
    cbPorta = porta(QStringLiteral("Caminho Padrão"), QStringLiteral("PORTA"), "cbPorta");
    auto* btnListar = botao("btnListar", QStringLiteral("Listar portas"), cfg);
    c.Form()->addRow(QString(), btnListar);
    cbCozinha = porta(QStringLiteral("Caminho Cozinha"), QStringLiteral("CAMINHO_COZINHA"), "cbCozinha");
    cbBar = porta(QStringLiteral("Caminho Bar"), QStringLiteral("CAMINHO_BAR"), "cbBar");
    // Kept in a member because btnImpressoraGraficaClick writes the name of the chosen printer
    // into it.
    edtImpressoraGrafica =
        c.Texto(QStringLiteral("Caminho Impressora Gráfico"), QStringLiteral("IMPRESSORA_FORTESREPORT"), 100);
    auto* btnGrafica = botao("btnImpressoraGrafica", QStringLiteral("Escolher impressora..."), cfg);
    c.Form()->addRow(QString(), btnGrafica);
    c.Marca(QStringLiteral("Usa Gaveta"), QStringLiteral("USAGAVETA"));
    c.Marca(QStringLiteral("Usa controle de Caixa"), QStringLiteral("EH_CAIXA"));
    c.Marca(QStringLiteral("Perguntar se quer Imprimir"), QStringLiteral("IMPRIME"));
    c.Marca(QStringLiteral("Preview da Impressão (Modo Gráfico)"), QStringLiteral("IMPRIME_PREVIEW"));
    c.ListaTextos(
        QStringLiteral("Modelo da Impressora"), QStringLiteral("MODELO"),
        {"TEXTO", "ELGIN", "EPSON", "BEMATECH", "DARUMA", "VOX", "DIEBOLD", "EPSONP2", "POSSTAR", "GPRINTER", "JIANG"});
    c.Marca(QStringLiteral("Exibe - Delivery"), QStringLiteral("DELIVERY"));
    c.Marca(QStringLiteral("Exibe - Mesas"), QStringLiteral("RESTAURANTE"));
    c.Marca(QStringLiteral("Exibe - Tarnelo"), QStringLiteral("TARNELO"));
    c.Marca(QStringLiteral("Ctrl+C - Cadastro completo de clientes"), QStringLiteral("CADASTRO_CLIENTE_COMPLETO"));
    // Each pair gives the stored value first and the caption second. The captions can be reworded
    // freely, but changing a first value breaks the match with rows already saved.
    c.Lista(QStringLiteral("Selecione o tipo"), QStringLiteral("FLAG"),
            {{"", QStringLiteral("Modo Híbrido (Marcar botões abaixo)")},
             {"N", QStringLiteral("NFCe - Transmitir ")},
             {"P", QStringLiteral("Pedido Não Fiscal")},
             {"F", QStringLiteral("ECF Fiscal - Finalizar")}});
    c.Marca(QStringLiteral("Botão F4 - Transmitir (NFCe) "), QStringLiteral("EXIBE_F4"));
    c.Marca(QStringLiteral("Botão F5 - Pedido "), QStringLiteral("EXIBE_F5"));
    c.Marca(QStringLiteral("Botão F6 - Finalizar"), QStringLiteral("EXIBE_F6"));
    c.Marca(QStringLiteral("Botão F7 - NFe Online"), QStringLiteral("EXIBE_F7"));
    // The order of the items matters: AjustarMeiaFolha takes index 0, "A4 - Padrão", as the one
    // closing report that offers the half sheet. A new item belongs at the end.
    cbTipoFechamento = c.ListaIndices(QStringLiteral("Tipo de Fechamento Caixa"), QStringLiteral("TIPOFECHAMENTO"),
                                      {QStringLiteral("A4 - Padrão"), QStringLiteral("A4 - Detalhado"),
                                       QStringLiteral("Bobina - Detalhado"), QStringLiteral("Bobina - Sintético")});
    chkMeiaFolha = c.Marca(QStringLiteral("Modo Economia - Meia Folha"), QStringLiteral("MEIAFOLHA"));
    pcTerminal->addTab(cfg, QStringLiteral("Configurações"));

    // Tab "Balanças"
    auto* bal = new QWidget(pcTerminal);
    config::TPaginaCampos b(bal, v);
    b.ListaIndices(QStringLiteral("Balança"), QStringLiteral("BALANCA_MARCA"),
                   {"balNenhum",
                    "balFilizola",
                    "balToledo",
                    "balToledo2090",
                    "balToledo2180",
                    "balUrano",
                    "balLucasTec",
                    "balMagna",
                    "balDigitron",
                    "balMagellan",
                    "balUranoPOP",
                    "balLider",
                    "balRinnert",
                    "balMuller",
                    "balSaturno",
                    "balAFTS",
                    "balGenerica",
                    "balLibratek",
                    "balMicheletti",
                    "balAlfa",
                    "balToledo9091_8530_8540",
                    "balWeightechWT1000",
                    "balMarelCG62XL",
                    "balWeightechWT3000_ABS",
                    "balToledo2090N",
                    "balToledoBCS21",
                    "balPrecision",
                    "balDigitron_UL",
                    "balLibratekWT3000IR"});
    QStringList coms;
    // The upper bound is included, so the list runs from COM1 to COM10.
    for (int i = 1; i <= 10; ++i) coms << QStringLiteral("COM%1").arg(i);
    b.ListaTextos(QStringLiteral("Porta"), QStringLiteral("BALANCA_PORTA"), coms);
    b.ListaTextos(QStringLiteral("Velocidade"), QStringLiteral("BALANCA_VELOCIDADE"),
                  numeros({110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600}));
    b.ListaIndices(QStringLiteral("Stop Bits"), QStringLiteral("BALANCA_STOPBITS"), {"s1", "s1,5", "s2"});
    b.ListaIndices(QStringLiteral("Paridade"), QStringLiteral("BALANCA_PARIDADE"),
                   {"none", "odd", "even", "mark", "space"});
    b.ListaTextos(QStringLiteral("Data Bits"), QStringLiteral("BALANCA_DATABITS"), {"5", "6", "7", "8"});
    b.ListaIndices(QStringLiteral("Handshaking"), QStringLiteral("BALANCA_HANDSHAKING"),
                   {QStringLiteral("Nenhum"), "XON/XOFF", "RTS/CTS", "DTR/DSR"});
    b.Marca(QStringLiteral("Ler peso da balança neste caixa"), QStringLiteral("LER_PESO"))
        ->setToolTip(QStringLiteral("Produto marcado como pesável: o caixa lê o peso desta balança e usa como "
                                    "quantidade."));
    pcTerminal->addTab(bal, QStringLiteral("Balanças"));

    // Tab "SAT"
    auto* sat = new QWidget(pcTerminal);
    config::TPaginaCampos s(sat, v);
    s.ListaTextos(QStringLiteral("Tipo"), QStringLiteral("TIPO_SAT_DLL"),
                  {"satNenhum", "satDinamico_cdecl", "satDinamico_stdcall", "mfe_Integrador_XML"});
    edtDllSat = s.Texto(QStringLiteral("Caminho da DLL SAT"), QStringLiteral("CAMINHO_SAT_DLL"), 200);
    auto* btnDll = botao("btnDllSat", QStringLiteral("Selecione DLL..."), sat);
    s.Form()->addRow(QString(), btnDll);
    s.Marca(QStringLiteral("Emulador"), QStringLiteral("MODELO_SAT_DLL"));
    // Made by hand rather than through the page helper, so it is not bound to any column and
    // FVinculo->Gravar never writes it. It only displays FTerminais.VersaoSat(), set further down.
    // As the combo is not editable, setCurrentText can select only one of these three items;
    // another layout version has to be added here before it can be shown.
    cbVersaoSat = new QComboBox(sat);
    cbVersaoSat->setObjectName(QStringLiteral("cbVersaoSat"));
    cbVersaoSat->addItems({"0.07", "0.08", "0.09"});
    cbVersaoSat->setEnabled(false);
    cbVersaoSat->setToolTip(QStringLiteral("A versão do layout SAT é da empresa: altere em Config. Fiscais."));
    s.Form()->addRow(QStringLiteral(" Versão"), cbVersaoSat);
    pcTerminal->addTab(sat, QStringLiteral("SAT"));

    // Tab "ECF"
    auto* ecf = new QWidget(pcTerminal);
    config::TPaginaCampos e(ecf, v);
    e.Form()->addRow(new QLabel(QStringLiteral("Configurações da ECF Fiscal"), ecf));
    // Uses its own list of speeds, separate from the scale's: 75 and 128000 appear only here,
    // while 56000 is only in the scale's list.
    cbVelocidade = e.ListaTextos(QStringLiteral("Velocidade"), QStringLiteral("VELOCIDADE"),
                                 numeros({75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200,
                                          38400, 57600, 115200, 128000}));
    e.ListaTextos(QStringLiteral("Página Código"), QStringLiteral("PAGINA_CODIGO"),
                  {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"});
    e.Texto(QStringLiteral("Colunas"), QStringLiteral("COLUNAS"));
    e.Texto(QStringLiteral("Largura Bobina"), QStringLiteral("LARGURA_BOBINA"));
    e.Texto(QStringLiteral("Marg. Esquerda"), QStringLiteral("MARGEM_ESQUERDA"));
    e.Texto(QStringLiteral("Marg. Direita"), QStringLiteral("MARGEM_DIREITA"));
    e.Texto(QStringLiteral("Marg. Inferior"), QStringLiteral("MARGEM_INFERIOR"));
    e.Texto(QStringLiteral("Marg. Superior"), QStringLiteral("MARGEM_SUPERIOR"));
    e.Texto(QStringLiteral("Tamanho Fonte"), QStringLiteral("TAMANHO_FONTE"));
    e.Texto(QStringLiteral("Linhas Entre Cupons"), QStringLiteral("LINHAS_ENTRE_CUPOM"), 1);
    e.Texto(QStringLiteral("Espaço Entre Linhas"), QStringLiteral("ESPACO_ENTRE_LINHAS"), 1);
    e.Texto(QStringLiteral("KC1"), QStringLiteral("L1"));
    e.Texto(QStringLiteral("KC2"), QStringLiteral("L2"));
    e.Texto(QStringLiteral("Fator X"), QStringLiteral("L3"));
    e.Texto(QStringLiteral("Fator Y"), QStringLiteral("L4"));
    e.Marca(QStringLiteral("Imprimir QrCOde/Logo Lateral"), QStringLiteral("QRCODE_LATERAL"));
    pcTerminal->addTab(ecf, QStringLiteral("ECF"));

    // Tab "TEF/POS"
    auto* tef = new QWidget(pcTerminal);
    config::TPaginaCampos t(tef, v);
    t.Marca(QStringLiteral("Usa TEF"), QStringLiteral("USA_TEF"));
    t.ListaIndices(QStringLiteral("Gerenciador TEF"), QStringLiteral("TEF_GERENCIADOR"),
                   {"tefApiNenhum", "tefApiPayGoWeb", "tefApiCliSiTEF", "tefApiElgin", "tefStoneAutoTEF",
                    "tefAditumAPI", "tefScopeAPI", "tefDestaxaAPI", "tefTPag", "tefEquals", "tefDirectPin", "tefTXT",
                    "tefAuttar", "tefSimulador"});
    edtLogTef = t.Texto(QStringLiteral("Arq.Log:"), QStringLiteral("TEF_LOG"), 200);
    auto* btnLog = botao("btnLogTef", QStringLiteral("Ver log"), tef);
    t.Form()->addRow(QString(), btnLog);
    // These three can be read but not typed over. They stay bound like the rest, so Carregar shows
    // what the row holds after PreencherIdentificacaoTef has run in MostrarLinha. The captions
    // contain accents in plain char literals and need fromUtf8; the column names are ASCII, so
    // fromLatin1 is enough.
    for (const auto& [caption, coluna] :
         {std::pair{"Razão Social", "TEF_SOFT_HOUSE"}, std::pair{"Nome Aplicação", "TEF_APLICACAO"},
          std::pair{"Versão", "TEF_VERSAO"}})
        t.Texto(QString::fromUtf8(caption), QString::fromLatin1(coluna))->setReadOnly(true);
    t.Texto(QStringLiteral("Nº Lógico do Estabelecimento (PDC)"), QStringLiteral("NUMERO_LOJA"));
    t.ListaIndices(QStringLiteral("QRCode"), QStringLiteral("TEF_QRCODE"),
                   {QStringLiteral("Não Suportado"), "Auto", "Exibir no PinPad", "Exibir na Tela", "Imprimir"});
    t.ListaIndices(QStringLiteral("Imprime Via Cliente"), QStringLiteral("TEF_VIA_CLIENTE"),
                   {"Imprimir", "Perguntar", QStringLiteral("Não Imprimir")});
    t.ListaIndices(QStringLiteral("Transação Pendente"), QStringLiteral("TEF_TRANSACAO_PENDENTE"),
                   {"Confirmar", "Estornar", "Perguntar"});
    t.ListaIndices(QStringLiteral("Pendência na Inicialização"), QStringLiteral("TEF_PENDENCIA_INICIALIZACAO"),
                   {QStringLiteral("Não Fazer nada"), "Processar Pendentes", "Cancelar/Estornar"});
    t.Marca(QStringLiteral("Confirma Transação Auto"), QStringLiteral("TEF_CONFIRMA_TRANS_AUTO"));
    t.Marca(QStringLiteral("Terminal de Auto Atendimento"), QStringLiteral("TEF_TERMINAL_AUTOATENDIMENTO"));
    t.Marca(QStringLiteral("Suporta Desconto"), QStringLiteral("TEF_SUPORTA_DESCONTO"));
    t.Marca(QStringLiteral("Imprimir Via Reduzida"), QStringLiteral("TEF_VIA_REDUZIDA"));
    t.Marca(QStringLiteral("Suporta Saque"), QStringLiteral("TEF_SUPORTA_SAQUE"));
    pcTerminal->addTab(tef, QStringLiteral("TEF/POS"));

    // The stretch between the two groups keeps the test buttons at the left edge and the delete,
    // save and exit buttons at the right when the window is widened.
    auto* rodape = new QHBoxLayout;
    btnTestarImpressora = botao("btnTestarImpressora", QStringLiteral("Testar impressora"), this);
    btnTestarTef = botao("btnTestarTef", QStringLiteral("Testar TEF"), this);
    btnTestarSat = botao("btnTestarSat", QStringLiteral("Testar SAT"), this);
    btnExcluir = botao("btnExcluir", QStringLiteral("F4 | Excluir Terminal"), this);
    btnGravar = botao("btnGravar", QStringLiteral("F10 | Salvar"), this);
    btnSair = botao("btnSair", QStringLiteral("ESC | Sair"), this);
    for (QPushButton* p : {btnTestarImpressora, btnTestarTef, btnTestarSat}) rodape->addWidget(p);
    rodape->addStretch();
    for (QPushButton* p : {btnExcluir, btnGravar, btnSair}) rodape->addWidget(p);
    raiz->addLayout(rodape);

    connect(btnListar, &QPushButton::clicked, this, &TfrmTerminais::ListarImpressoras);
    connect(btnGrafica, &QPushButton::clicked, this, &TfrmTerminais::btnImpressoraGraficaClick);
    connect(btnDll, &QPushButton::clicked, this, &TfrmTerminais::btnDllSatClick);
    connect(btnLog, &QPushButton::clicked, this, &TfrmTerminais::btnLogTefClick);
    connect(btnTestarImpressora, &QPushButton::clicked, this, &TfrmTerminais::btnTestarImpressoraClick);
    connect(btnTestarTef, &QPushButton::clicked, this, &TfrmTerminais::btnTestarTefClick);
    connect(btnTestarSat, &QPushButton::clicked, this, &TfrmTerminais::btnTestarSatClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmTerminais::btnExcluirClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmTerminais::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmTerminais::btnSairClick);
    // qOverload picks the int version of the signal, which is needed where Qt also declares one
    // with a QString. The lambda drops the index, since AjustarMeiaFolha reads it from the combo.
    connect(cbTipoFechamento, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { AjustarMeiaFolha(); });
    // Runs for a mouse click, an arrow key or a change made by code, and this is why it checks
    // FCarregando. The name is empty when the list has no current item, as after clear(), and then
    // there is no terminal to move to.
    connect(lstTerminais, &QListWidget::currentTextChanged, this, [this](const QString& nome) {
        if (FCarregando || nome.isEmpty()) return;
        try {
            // Must come before Mover: afterwards the row is the new terminal's, and the old
            // terminal's values on screen would be written into it. A row that is not being edited
            // has nothing to carry over and is left alone.
            if (FTerminais.Linha().EmEdicao()) FVinculo->Gravar();
            FTerminais.Mover(nome);
            MostrarLinha();
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    });

    cbVersaoSat->setCurrentText(FTerminais.VersaoSat());
    // Fills the port combos before the row is loaded; MostrarLinha then puts the terminal's own
    // paths in their edit fields.
    ListarImpressoras();
    // From here until the flag is cleared, setCurrentItem still emits currentTextChanged. Without
    // the flag the handler could write controls that are not loaded yet over the row just opened.
    FCarregando = true;
    lstTerminais->addItems(FTerminais.Nomes());
    // Selects in the list the terminal that Abrir left current, looking it up by its full name and
    // taking the first match. MostrarLinha is called outside the inner test, so the fields are
    // loaded even if the name is not found in the list. When Abrir returns false nothing is
    // loaded.
    if (FTerminais.Abrir()) {
        const auto achados =
            lstTerminais->findItems(FTerminais.Linha().Texto(QStringLiteral("NOME")), Qt::MatchExactly);
        if (!achados.isEmpty()) lstTerminais->setCurrentItem(achados.first());
        MostrarLinha();
    }
    FCarregando = false;
    pcTerminal->setCurrentIndex(0);
}

TfrmTerminais::~TfrmTerminais() = default;

// Shows the current row. The order counts: the TEF identification is filled in first so that
// Carregar picks it up, and the half-sheet box is adjusted last because it depends on the index
// just loaded. That call is explicit because currentIndexChanged stays silent when two terminals
// have the same closing type.
void TfrmTerminais::MostrarLinha()
{
    FTerminais.PreencherIdentificacaoTef(QCoreApplication::applicationFilePath());
    FVinculo->Carregar();
    AjustarMeiaFolha();
}

// Index 0 shows the box; 1, 2, 3 and -1 (nothing selected) hide it. Hiding does not untick it, and
// being still bound, it keeps its state in the row.
void TfrmTerminais::AjustarMeiaFolha()
{
    chkMeiaFolha->setVisible(cbTipoFechamento->currentIndex() == 0);
}

// Serves both the "Listar portas" button and the constructor. The waiting notice is held in a
// local, so it lives until all three combos are refilled.
void TfrmTerminais::ListarImpressoras()
{
    auto espera = TDialogo::Espera(QStringLiteral("Aguarde, Carregando Impressoras "));
    const QStringList portas = config::TTerminais::PortasOferecidas();
    for (QComboBox* c : {cbPorta, cbCozinha, cbBar}) {
        // The text is saved and put back because clear() empties the edit field and addItems then
        // selects the first port. Without this, listing the ports would replace the terminal's
        // path with that first port, and the next Gravar would store it. As the combos are
        // editable, a path such as "COM3" returns even if it is not among the offered ports.
        const QString atual = c->currentText();
        c->clear();
        c->addItems(portas);
        c->setCurrentText(atual);
    }
}

// The print dialog serves only to choose a printer; nothing is printed. Cancelling, or accepting
// without a printer name, leaves the field as it was. The name goes into the control alone and
// reaches the row at the next FVinculo->Gravar.
void TfrmTerminais::btnImpressoraGraficaClick()
{
    QPrinter impressora;
    QPrintDialog dialogo(&impressora, this);
    if (ServicoJanelas::Atual().Exibir(dialogo) != QDialog::Accepted || impressora.printerName().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Nenhuma impressora foi selecionada."));
        return;
    }
    edtImpressoraGrafica->setText(impressora.printerName());
}

// Starts in the program's folder. An empty answer means the user cancelled, and the path already
// in the field is kept. The filter gives the extension in both cases for file systems that tell
// them apart.
void TfrmTerminais::btnDllSatClick()
{
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(
        this, QStringLiteral("Selecione DLL"), QStringLiteral("DLL (*.dll *.DLL *.so)"), FDados.PastaExe());
    if (!arquivo.isEmpty()) edtDllSat->setText(arquivo);
}

void TfrmTerminais::btnLogTefClick()
{
    // Sends the controls to the row first, so that the log opened is the one whose path is on
    // screen, even if it was typed a moment ago and not saved.
    FVinculo->Gravar();
    // The window lives on the stack and is shown modally; its layout and text box are its children
    // and are destroyed with it when the method returns.
    QDialog janela(this);
    janela.setObjectName(QStringLiteral("frmLogTef"));
    janela.setWindowTitle(FTerminais.ArquivoLogTef());
    auto* l = new QVBoxLayout(&janela);
    auto* texto = new QPlainTextEdit(&janela);
    texto->setObjectName(QStringLiteral("mmoLog"));
    texto->setReadOnly(true);
    texto->setPlainText(FTerminais.LerLogTef());
    l->addWidget(texto);
    janela.resize(800, 500);
    ServicoJanelas::Atual().Exibir(janela);
}

void TfrmTerminais::btnTestarImpressoraClick()
{
    try {
        // The test has to use the settings on screen, so they go to the row before it. Carregar
        // afterwards shows the row as the test left it; if the test throws, that reload is skipped
        // and the controls stay as typed.
        FVinculo->Gravar();
        const QString erro = FTerminais.TestarImpressora();
        FVinculo->Carregar();
        // An empty text means the test had nothing to report, and this method then shows no
        // message.
        if (!erro.isEmpty()) TDialogo::Avisar(QStringLiteral("Testar impressora"), erro);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Testar impressora"), QString::fromUtf8(e.what()));
    }
}

// Reports trouble in two ways, a returned text or an exception, and both end in the same error
// box. An empty text shows nothing.
void TfrmTerminais::btnTestarTefClick()
{
    try {
        const QString erro = FTerminais.TestarTef();
        if (!erro.isEmpty()) TDialogo::Erro(QStringLiteral("Testar TEF"), erro);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Testar TEF"), QString::fromUtf8(e.what()));
    }
}

// TestarSat is a static call, so its answer does not depend on the terminal selected in the list;
// its text is shown whatever the outcome.
void TfrmTerminais::btnTestarSatClick()
{
    TDialogo::Mensagem(config::TTerminais::TestarSat());
}

// Saves in two steps, controls to row and then row to storage. Each result is shown through its
// message, but only Gravado closes the dialog; with any other result or an exception it stays
// open, so the user can correct the values and try again.
void TfrmTerminais::btnGravarClick()
{
    try {
        FVinculo->Gravar();
        const auto r = FTerminais.Gravar();
        TDialogo::Mensagem(config::TTerminais::Mensagem(r));
        if (r == config::TTerminais::TResultado::Gravado) QDialog::accept();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmTerminais::btnExcluirClick()
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja realmente excluir terminal?"))) {
        FDados.Commit();
        return;
    }
    try {
        // If the deletion fails, the method returns before touching the list, and the terminal
        // stays selected and on screen.
        FTerminais.Excluir();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // clear() and setCurrentRow both change the current item. With the handler active, the values
    // of the deleted terminal, still in the controls, could be written to a row. Since it is
    // muted, Mover and MostrarLinha are called by hand for the first name left.
    FCarregando = true;
    lstTerminais->clear();
    lstTerminais->addItems(FTerminais.Nomes());
    if (lstTerminais->count() > 0) {
        lstTerminais->setCurrentRow(0);
        FTerminais.Mover(lstTerminais->item(0)->text());
        MostrarLinha();
    }
    FCarregando = false;
}

// The one way out without F10: the button, Esc and reject() all arrive here. Pending edits go to
// the row before FTerminais.Sair deals with it, and an exception in either step keeps the dialog
// open.
void TfrmTerminais::btnSairClick()
{
    try {
        if (FTerminais.Linha().EmEdicao()) FVinculo->Gravar();
        FTerminais.Sair();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The base class must be named here. A plain reject() would call the override below, which
    // calls this method again, without end.
    QDialog::reject();
}

// Qt calls reject() when the window is closed from its title bar, so that route also goes through
// Sair instead of just hiding the dialog.
void TfrmTerminais::reject()
{
    btnSairClick();
}

// Receives the keys that the focused control did not use. The handled cases return without calling
// the base class, which keeps QDialog from applying its own meaning to Esc and Enter.
void TfrmTerminais::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F10:
        btnGravarClick();
        return;
    case Qt::Key_F4:
        btnExcluirClick();
        return;
    case Qt::Key_F5:
        // F5 saves only while the focus is on the control named "cbFLAG"; elsewhere the key is
        // taken and does nothing. The test goes by object name, so renaming that control would
        // switch the shortcut off without any compile error.
        if (focusWidget() && focusWidget()->objectName() == QLatin1String("cbFLAG")) btnGravarClick();
        return;
    case Qt::Key_Escape:
        btnSairClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the next field, as Tab does, so a form can be filled in without leaving
        // the keyboard's main keys.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

/*
 * Edits one company in a dialog of nested tabs. The constructor builds the pages and binds most
 * fields to the row of FCadastro through FVinculo, while the per-tax page has its own binding to a
 * second row; AbrirNova() or AbrirEdicao() must then load the data before the form is shown.
 * Lookups go through NaLinha(), which moves the fields into the row and back around the change.
 * Checks made on leaving a field come together in SairDoCampo(), reached mainly through the event
 * filter. cxGravarClick() writes the fields into the rows and lets FCadastro check and save them.
 */
#include "backoffice/empresa/telas/FrmEmpresa.h"

#include "backoffice/comum/telas/PaginaCampos.h"
#include "backoffice/empresa/telas/FrmConfigPixPSP.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/integracao/Programas.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Dados da Empresa");
const QString kExplicacaoPix = QString::fromUtf8(
    "Como funciona:\r\n- PIX Estático: QR Code fixo da chave; o operador confirma o recebimento manualmente.\r\n- "
    "Demais instituições: cobrança dinâmica por venda (API Pix oficial, via Fisc) com confirmação automática no "
    "caixa, conciliação e devolução em Financeiro > PIX - Conciliação e Devolução.\r\n- As credenciais de cada "
    "instituição ficam em \"Configurar credenciais...\" e a seleção acima define a instituição usada nas vendas.");
const QString kAjudaVincPag = QString::fromUtf8(
    "G1 desde 05/01/2026 (super/farmacia, RB2024>=3.6M); G2 desde 02/03/2026 (RB2025>=1.8M); G3 desde 01/07/2026 "
    "(todo varejo a consumidor final, qualquer CNAE). Receita = soma de todos os estabelecimentos do contribuinte no "
    "estado.");

QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    return BotaoFormulario(nome, texto, pai);
}

// Letters are accepted as well as digits, so an alphanumeric CNPJ can be entered. Dots, slashes
// and dashes are refused, and an empty field passes.
QValidator* validadorDocumento(QObject* pai)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), pai);
}

// For codes made of digits only. The empty text is accepted, so a field can be cleared.
QValidator* validadorDigitos(QObject* pai)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pai);
}

// Turns a flat list into pairs of stored value and caption: {"1", "SIMPLES NACIONAL", "2", ...}
// gives "1" shown as SIMPLES NACIONAL. A last element without a partner is dropped.
TVinculoCampos::TItens itens(const QStringList& pares)
{
    TVinculoCampos::TItens r;
    for (int i = 0; i + 1 < pares.size(); i += 2) r.append({pares[i], pares[i + 1]});
    return r;
}

// The tab holds a scroll area, so that a long page still fits a small window, but the widget
// returned is the one inside it. The fields must be placed in that inner widget, which also
// carries the object name.
QWidget* pagina(QTabWidget* abas, const QString& titulo, const char* nome)
{
    auto* area = new QScrollArea(abas);
    area->setWidgetResizable(true);
    auto* p = new QWidget(area);
    p->setObjectName(QString::fromLatin1(nome));
    area->setWidget(p);
    abas->addTab(area, titulo);
    return p;
}

// Columns of the per-tax page that hold codes. The list is used twice: MontarImpostosPorTipo()
// gives these edits the digit validator and the event filter, and SairDoCampo() recognises them by
// it. The two ICMS rate columns of that page are not here and so get neither.
const QStringList kColunasImposto = {QStringLiteral("CFOP_DENTRO"),  QStringLiteral("CST_DENTRO"),
                                     QStringLiteral("CSOSN_DENTRO"), QStringLiteral("CFOP_FORA"),
                                     QStringLiteral("CST_FORA"),     QStringLiteral("CSOSN_FORA"),
                                     QStringLiteral("CSTIPI")};

} // namespace

// Both bindings take rows that belong to FCadastro. Members are built in the order of their
// declaration, not of this list, so FCadastro has to be declared before them.
TfrmEmpresa::TfrmEmpresa(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FCadastro(dados), FVinculo(std::make_unique<TVinculoCampos>(FCadastro.Linha())),
      FVinculoImposto(std::make_unique<TVinculoCampos>(FCadastro.Imposto()))
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(kTitulo);
    resize(940, 680);
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    MontarDadosBasicos(pagina(PageControl1, QString::fromUtf8("Dados Básico"), "tsDadosBasicos"));
    MontarParametros(pagina(PageControl1, QString::fromUtf8("Parâmetros"), "tsParametros"));
    const struct
    {
        const char* titulo;
        const char* coluna;
    } memos[] = {{"Observação Fisco", "OBSFISCO"},
                 {"Observação Carnê", "OBS_CARNE"},
                 {"Observações NFC-e", "OBSNFCE"},
                 {"Mensagem de Cobrança (WhatsApp)", "MENSAGEM_COBRANCA"}};
    for (const auto& m : memos) {
        QWidget* p = pagina(PageControl1, QString::fromUtf8(m.titulo), m.coluna);
        TPaginaCampos c(p, *FVinculo);
        QPlainTextEdit* memo = c.Memo(QString(), QString::fromLatin1(m.coluna));
        // Kept because keyPressEvent() treats the keys differently while this memo has the focus.
        if (QLatin1String(m.coluna) == QLatin1String("MENSAGEM_COBRANCA")) mmoMensagemCobranca = memo;
    }
    {
        QWidget* p = pagina(PageControl1, QString::fromUtf8("Vinculação Pag. (CE)"), "tsVincPag");
        TPaginaCampos c(p, *FVinculo);
        auto* titulo = new QLabel(
            QString::fromUtf8("Vinculação de meios de pagamento à NFC-e/NF-e - Decreto 36.633 / IN 87 (CE)"), p);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        c.Form()->addRow(titulo);
        chkObrigVincPag =
            c.Marca(QString::fromUtf8("Exigir vinculação do pagamento (somente CE)"), QStringLiteral("OBRIG_VINC_PAG"));
        // This date is not bound to the row: Carregar() fills it and cxGravarClick() stores it,
        // both as dd/MM/yyyy. A change of format has to be made in those two places, in
        // AtualizarUIVincPag() and in the placeholder.
        edtDtVigenciaVincPag = new QLineEdit(p);
        edtDtVigenciaVincPag->setObjectName(QStringLiteral("edtDT_VIGENCIA_VINC_PAG"));
        edtDtVigenciaVincPag->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        c.Form()->addRow(QString::fromUtf8("Data de vigência (vazio = vale já)"), edtDtVigenciaVincPag);
        auto* ajuda = new QLabel(kAjudaVincPag, p);
        ajuda->setWordWrap(true);
        c.Form()->addRow(ajuda);
        lblStatusVincPag = new QLabel(QString::fromUtf8("Vigência conforme o grupo"), p);
        lblStatusVincPag->setObjectName(QStringLiteral("lblStatusVincPag"));
        c.Form()->addRow(lblStatusVincPag);
        // clicked comes only from the user, not when loading sets the box. The status is brought
        // up to date after a load by the tab change handler below.
        connect(chkObrigVincPag, &QCheckBox::clicked, this, &TfrmEmpresa::AtualizarUIVincPag);
        edtDtVigenciaVincPag->installEventFilter(this);
    }
    // The page is recognised by the start of its title, so a new title must still begin with the
    // same word or the status text will not be refreshed on entry.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl1->tabText(i).startsWith(QString::fromUtf8("Vinculação"))) AtualizarUIVincPag();
    });

    cxGravar = botao("cxGravar", QStringLiteral("F5 | Gravar"), this);
    CxSair = botao("CxSair", QStringLiteral("ESC | Sair"), this);
    raiz->addLayout(BarraDeBotoes({cxGravar, CxSair}));
    connect(cxGravar, &QPushButton::clicked, this, &TfrmEmpresa::cxGravarClick);
    connect(CxSair, &QPushButton::clicked, this, &TfrmEmpresa::CxSairClick);
}

TfrmEmpresa::~TfrmEmpresa() = default;

void TfrmEmpresa::MontarDadosBasicos(QWidget* p)
{
    TPaginaCampos c(p, *FVinculo);
    auto* codigo = c.Texto(QString::fromUtf8("Código"), QStringLiteral("CODIGO"));
    // The code is for display: it cannot be typed over, and without focus Tab and Enter pass it
    // by.
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    cbTipo = c.Lista(QStringLiteral("Tipo Pessoa *"), QStringLiteral("TIPO"),
                     itens({QString::fromUtf8("FÍSICA"), QString::fromUtf8("FÍSICA"), QString::fromUtf8("JURÍDICA"),
                            QString::fromUtf8("JURÍDICA")}));
    // Built by hand because it shares its row with a button, so the name, the validator and the
    // binding have to be set here. The name matters: CampoDa("CNPJ") finds the field as edtCNPJ
    // when saving is refused.
    edtCNPJ = new QLineEdit(p);
    edtCNPJ->setObjectName(QStringLiteral("edtCNPJ"));
    edtCNPJ->setValidator(validadorDocumento(edtCNPJ));
    FVinculo->Texto(edtCNPJ, QStringLiteral("CNPJ"), true);
    auto* BitBtn1 = botao("BitBtn1", QStringLiteral("..."), p);
    BitBtn1->setFocusPolicy(Qt::NoFocus); // F2 in the edit does the same
    auto* linhaCnpj = new QHBoxLayout;
    linhaCnpj->addWidget(edtCNPJ);
    linhaCnpj->addWidget(BitBtn1);
    c.Form()->addRow(QStringLiteral("F2 | CPF/CNPJ *"), linhaCnpj);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEmpresa::BitBtn1Click);
    edtCNPJ->installEventFilter(this);
    c.Texto(QStringLiteral("RG / IE"), QStringLiteral("IE"), 20);
    c.Texto(QStringLiteral("IM"), QStringLiteral("IM"), 20);
    c.Texto(QString::fromUtf8("Nome / Razão Social *"), QStringLiteral("RAZAO"), 50, true);
    // The filter lets SairDoCampo() propose the corporate name when this field is left empty.
    c.Texto(QStringLiteral("Apelido / Nome Fantasia * "), QStringLiteral("FANTASIA"), 50, true)
        ->installEventFilter(this);
    edtCEP = new QLineEdit(p);
    edtCEP->setObjectName(QStringLiteral("edtCEP"));
    edtCEP->setMaxLength(8);
    edtCEP->setValidator(validadorDigitos(edtCEP));
    FVinculo->Texto(edtCEP, QStringLiteral("CEP"));
    auto* BitBtn2 = botao("BitBtn2", QStringLiteral("..."), p);
    // A button that takes no focus does not pull it out of the CEP edit when clicked, and the
    // Enter key does not stop on it while moving through the fields.
    BitBtn2->setFocusPolicy(Qt::NoFocus);
    auto* linhaCep = new QHBoxLayout;
    linhaCep->addWidget(edtCEP);
    linhaCep->addWidget(BitBtn2);
    c.Form()->addRow(QStringLiteral("F2 | CEP *"), linhaCep);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmEmpresa::BitBtn2Click);
    edtCEP->installEventFilter(this);
    c.Texto(QString::fromUtf8("Endereço *"), QStringLiteral("ENDERECO"), 50, true);
    c.Texto(QString::fromUtf8("Número *"), QStringLiteral("NUMERO"), 10, true);
    c.Texto(QStringLiteral("Complemento"), QStringLiteral("COMPLEMENTO"), 40, true);
    c.Texto(QStringLiteral("Bairro *"), QStringLiteral("BAIRRO"), 35, true);
    cbCidade = c.Lista(QStringLiteral("Cidade *"), QStringLiteral("ID_CIDADE"), FCadastro.Cidades());
    // The city is typed: the list completes it, and leaving takes the first city the text begins.
    cbCidade->setEditable(true);
    // Without this policy, Enter on an unknown name would add it to the list as a city with no
    // code behind it.
    cbCidade->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only once the list has been made editable, so these two calls must stay
    // after setEditable(true).
    cbCidade->completer()->setCompletionMode(QCompleter::InlineCompletion);
    cbCidade->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cbCidade->installEventFilter(this);
    // editingFinished is also sent on Enter, not only when the focus leaves. Together with the
    // event filter, SairDoCampo() may run more than once for the same city, and it then applies
    // the same code again.
    connect(cbCidade->lineEdit(), &QLineEdit::editingFinished, this, [this] { SairDoCampo(cbCidade); });
    lblCodCidade = new QLabel(p);
    lblCodCidade->setObjectName(QStringLiteral("lblCodCidade"));
    c.Form()->addRow(QString::fromUtf8("Código"), lblCodCidade);
    // Shows the stored value of the selected city, not its position in the list. Carregar() and
    // NaLinha() set the label themselves too, because loading a company whose city is already
    // selected sends no index change.
    connect(cbCidade, &QComboBox::currentIndexChanged, this,
            [this] { lblCodCidade->setText(FVinculo->ValorDoCampo(cbCidade).toString()); });
    c.Texto(QStringLiteral("UF *"), QStringLiteral("UF"), 2, true);
    cbPais = c.Lista(QString::fromUtf8("País *"), QStringLiteral("CODIGO_PAIS"), FCadastro.Paises());
    cbPais->installEventFilter(this);
    c.Texto(QStringLiteral("Telefone *"), QStringLiteral("FONE"), 20, true);
    c.Texto(QStringLiteral("Email"), QStringLiteral("EMAIL"), 100, true);
    c.Texto(QStringLiteral("Site"), QStringLiteral("SITE"), 100, true);
    c.Lista(QString::fromUtf8("Regime Tributário *"), QStringLiteral("CRT"),
            itens({"1", "SIMPLES NACIONAL", "2", "EXCESSO SUBLIMITE", "3", "NORMAL", "4", "MEI"}));
    c.Texto(QStringLiteral("CNAE *"), QStringLiteral("CNAE"), 7);
    c.Texto(QString::fromUtf8("Responsável pela empresa"), QStringLiteral("RESPONSAVEL_EMPRESA"), 60);
    edtCnpjRepresentante =
        c.Texto(QStringLiteral("CNPJ Software House"), QStringLiteral("CNPJ_REPRESENTANTE"), 14, true);
    edtCnpjRepresentante->setValidator(validadorDocumento(edtCnpjRepresentante));
    edtCnpjRepresentante->installEventFilter(this);
    edtEmailContador = c.Texto(QStringLiteral("Email Contador "), QStringLiteral("EMAIL_CONTADOR"), 100);
    edtEmailContador->installEventFilter(this);
    // TiposAtividade() gives the caption first and the list wants the stored value first, so the
    // two are swapped.
    TVinculoCampos::TItens atividades;
    for (const auto& [caption, valor] : empresa::TiposAtividade()) atividades.append({valor, caption});
    c.Lista(QStringLiteral("Informe o tipo de atividade da empresa"), QStringLiteral("AUTOPECAS"), atividades);
    imgLogomarca = new QLabel(QStringLiteral("Logomarca"), p);
    imgLogomarca->setObjectName(QStringLiteral("imgLogomarca"));
    imgLogomarca->setFixedSize(160, 100);
    imgLogomarca->setAlignment(Qt::AlignCenter);
    imgLogomarca->setFrameShape(QFrame::Box);
    // A label has no click signal; the event filter picks up the mouse release and opens the file
    // chooser.
    imgLogomarca->installEventFilter(this);
    auto* limpar = botao("btnLimparImagem", QStringLiteral("Limpar Imagem"), p);
    auto* linhaLogo = new QHBoxLayout;
    linhaLogo->addWidget(imgLogomarca);
    linhaLogo->addWidget(limpar);
    linhaLogo->addStretch();
    c.Form()->addRow(QStringLiteral("Logomarca"), linhaLogo);
    connect(limpar, &QPushButton::clicked, this, [this] {
        // Writes a null straight into the row, since the picture is not a bound field. It is
        // saved, or dropped, together with the rest of the company.
        FCadastro.Linha().Define(QStringLiteral("LOGOMARCA"), QVariant());
        MostrarLogomarca();
    });
}

void TfrmEmpresa::MontarParametros(QWidget* p)
{
    auto* v = new QVBoxLayout(p);
    auto* topo = new QWidget(p);
    v->addWidget(topo);
    {
        // The page builder is a local object: the widgets it creates and their bindings live on
        // after this block ends.
        TPaginaCampos c(topo, *FVinculo);
        const struct
        {
            const char* caption;
            const char* coluna;
        } campos[] = {{"Código do Caixa Geral", "ID_CAIXA_GERAL"},
                      {"Plano de Contas Transferência (Crédito)", "ID_PLANO_TRANSFERENCIA_C"},
                      {"Plano de Contas Transferência (Débito)", "ID_PLANO_TRANSFERENCIA_D"},
                      {"Cód. Plano de Conta Ficha Cliente", "ID_PLA_CONTA_FICHA_CLI"},
                      {"Plano de Contas Sangria", "ID_PLANO_CONTA_RETIRADA"},
                      {"Plano de Contas Venda", "ID_PLANO_VENDA"},
                      {"Plano de Contas Taxa Cartão", "ID_PLANO_TAXA_CARTAO"},
                      {"Plano de Contas Devolução", "ID_PLANO_CONTA_DEVOLUCAO"},
                      {"Plano de Contas de Compra", "ID_PLANO_COMPRA"},
                      {"Plano de Conta Boleto", "ID_PLANO_BOLETO"},
                      {"Plano de Contas Abertura de Caixa", "ID_PLANO_ABERTURA"},
                      {"Empresa Padrão Relatórios", "EMPRESA_PADRAO"},
                      {"Nº Inicial NFe", "N_INICIAL_NFE"},
                      {"NFe Série", "NFE_SERIE"},
                      {"Último NSU", "ULTIMONSU"},
                      {"Carência Juros", "CARENCIA_JUROS"},
                      {"% de Juros Diário", "JUROS_DIA"},
                      {"Prazo Máximo da Nota Cliente", "PRAZO_MAXIMO"},
                      {"Desconto Máximo", "DESCONTO_MAXIMO"},
                      {"Código Padrão Dinheiro - FPG", "COD_FPG_DINHEIRO"},
                      {"Lucro Padrão", "LUCRO_PADRAO"},
                      {"% Desc. Etiqueta Preço", "DESC_AVISTA_ETIQUETAS"},
                      {"Pasta Integração Magento Web", "PASTA_MAGENTO"}};
        // Caption and column come from the table above, so a plain parameter needs only a new line
        // there. Only the NF-e series gets extra treatment, a hint with the ranges.
        for (const auto& f : campos) {
            QLineEdit* e = c.Texto(QString::fromUtf8(f.caption), QString::fromLatin1(f.coluna));
            if (QLatin1String(f.coluna) == QLatin1String("NFE_SERIE"))
                e->setToolTip(QString::fromUtf8("Série da NF-e. Emitente CNPJ: 0 a 889. Produtor rural (CPF): 920 a "
                                                "969. Não usar 890-919 (nota avulsa do fisco) nem 970-989 (PAA)."));
        }
    }
    auto* abas = new QTabWidget(p);
    abas->setObjectName(QStringLiteral("PageControl2"));
    v->addWidget(abas);

    {
        TPaginaCampos c(pagina(abas, QString::fromUtf8("Permissões"), "tsPermissoes"), *FVinculo);
        const char* const marcas[][2] = {
            {"Informar GTIN", "INFORMAR_GTIN"},
            {"Usar Tarnelo no Zorovezida", "USA_TARNELO"},
            {"Bloquear Cadastro de CPF repetido", "BLOQUEAR_CPF"},
            {"Bloquear Estoque Negativo", "BLOQUEAR_ESTOQUE_NEGATIVO"},
            {"Cadastrar Produtos Auto", "AUTO_CADASTRO_PRODUTO"},
            {"Atualizar Grade Produtos pelo XML ", "NAO_ATUALIZA_GRADE"},
            {"Somar impostos ao custo da compra", "NT_COMPRA_IMP_CUSTO"},
            {"Atualizar Preço de Venda pela Compra", "ATUALIZA_PR_VENDA"},
            {"Dar Desconto Prod. Promoção", "DESCONTO_PROD_PROMO"},
            {"Solicitar Login Pré Venda", "LOGIN_OPERADOR_PRE_VENDA"},
            {"Impressão Itens  2 Linhas", "PETSHOP"},
            {"Usar Transportadora", "TRANSPORTADORA"},
            {"Transmitir Cartão Auto", "TRANSMITIR_CARTAO_AUTO"},
            {"Lançar Cartão no Caixa", "LANCAR_CARTAO_CR"},
            {"Ocultar Saldo Anterior no Livro Caixa", "OCULTAR_SALDO_ANTERIOR"},
            {"Usar Nº Inicial da NFe", "USAR_NUMERO_INICIAL"},
            {"Puxar CFOP do Produto", "PUXA_CFOP_PRODUTO"},
            {"Usar Crédito ICMS ", "USA_CREDITO_SIMPLES"},
            {"Empresa Recolhe FCP", "RECOLHE_FCP"},
            {"Controlar Estoque Fiscal", "EXIBE_ESTOQUE_FISCAL"},
            {"Baixar Estoque pela NFe", "BAIXAR_ESTOQUE_NFE"},
            {"Informar Responsável Técnico XML NFe/NFCe", "RESPONSAVEL_TECNICO"},
            {"Enviar Email  NFe", "ENVIAR_EMAIL_NFE"},
            {"Catálogo: abrir no WhatsApp Web (manual)", "USA_WHATS_WEB"},
            {"Usar Servidor SMTP próprio", "SERVIDOR_SMTP_PROPRIO"},
            {"Noticação na Tela Principal", "NOTIFICA_PRINCIPAL"},
        };
        for (const auto& m : marcas) {
            QCheckBox* k = c.Marca(QString::fromUtf8(m[0]), QString::fromLatin1(m[1]));
            if (QLatin1String(m[1]) == QLatin1String("NT_COMPRA_IMP_CUSTO"))
                k->setToolTip(QString::fromUtf8(
                    "Soma ST, IPI, frete, seguro e outras despesas da nota ao custo de aquisição do produto na entrada "
                    "por XML. Desligado, o custo do produto fica sendo só o valor da mercadoria."));
            if (QLatin1String(m[1]) == QLatin1String("ATUALIZA_PR_VENDA"))
                k->setToolTip(QString::fromUtf8("Ao finalizar a compra, regrava o preço de venda do produto a partir "
                                                "do custo de aquisição e da margem. Pode ser ligado ou desligado em "
                                                "cada nota."));
        }
        // This column stores T and F, so both values are given here: first the one for a ticked
        // box, then the one for an unticked box.
        c.Marca(QStringLiteral("Mostra Info Complementares na DANFE"), QStringLiteral("INFADPROD"), QStringLiteral("T"),
                QStringLiteral("F"));
        QCheckBox* segunda =
            c.Marca(QString::fromUtf8("Perguntar - Imprimir Segunda via NFC-e"), QStringLiteral("SEGUNDA_VIA_NFCE"));
        // The name is set by hand because the next page looks this box up by it to tie its own box
        // to the same column. This page therefore has to be built before the Tarnelo one.
        segunda->setObjectName(QStringLiteral("chkSEGUNDA_VIA_NFCE"));
    }
    {
        TPaginaCampos c(pagina(abas, QStringLiteral("Config. Tarnelo"), "tsConfigTarnelo"), *FVinculo);
        const char* const marcas[][2] = {
            {"Habilitar Tabela Preço", "TABELA_PRECO"},
            {"Exibir Resumo Caixa", "EXIBE_RESUMO_CAIXA"},
            {"Caixa Rápido (sem enter)", "CAIXA_RAPIDO"},
            {"Pagamento Padrão Dinheiro", "PAGAMENTO_DINHEIRO"},
            {"Ler Peso de Balança (legado)", "LER_PESO"},
            {"Pesquisar por Parte no Tarnelo", "PESQUISA_POR_PARTE"},
            {"Pedido em Duas Vias (Tarnelo)", "SEGUNDA_VIA_NFCE"},
            {"Habilitar Acréscimo no Tarnelo", "HABILITA_ACRESCIMO"},
            {"Habilitar Desconto no Tarnelo", "HABILITA_DESCONTO_TARNELO"},
            {"Permitir Desconto Item (Tarnelo)", "DESCONTO_ITEM_TARNELO"},
            {"Permitir Alterar preço do Item (CTRL+U)", "ALTERA_PRECO_ITEM_TARNELO"},
            {"Bloquear Preço no Tarnelo", "BLOQUEAR_PRECO"},
            {"Mostra Rateio por pessoa no Tarnelo", "MOSTRA_RATEIO"},
            {"Agrupar Itens Iguais (Restaurante)", "RESTAURANTE_AGRUPAR_ITENS"},
            {"Exibir Produto c/ Estoque Negativo - Tarnelo", "CHECA_ESTOQUE_FISCAL"},
            {"Checar Limite de Cliente", "CHECA_LIMITE"},
            {"Pedir Autorização  p/ Excluir Item Tarnelo", "EXCLUI_TARNELO"},
            {"Bloquear Tarnelo Aberto Ontem", "TRAVAR_CAIXA_DEONTEM"},
            {"Exibir Foto do Produto no Tarnelo", "EXIBIR_FOTO_PRODUTO"},
            {"Acréscimo é Taxa de Serviço (SP/ES/RS)", "ACRESCIMO_TAXA_SERVICO"},
        };
        for (const auto& m : marcas) {
            QCheckBox* k = c.Marca(QString::fromUtf8(m[0]), QString::fromLatin1(m[1]));
            if (QLatin1String(m[1]) == QLatin1String("SEGUNDA_VIA_NFCE")) {
                // A different name, so that the lookup below finds the other box and not this one.
                k->setObjectName(QStringLiteral("chkSEGUNDA_VIA_NFCE_TARNELO"));
                // Both check boxes edit the same column: they move together.
                if (auto* outra = findChild<QCheckBox*>(QStringLiteral("chkSEGUNDA_VIA_NFCE"))) {
                    // The two connections do not loop: setChecked() with the state a box already
                    // has sends no further signal. Because both always show the same state, it
                    // does not matter which of them is written to the row last.
                    connect(k, &QCheckBox::toggled, outra, &QCheckBox::setChecked);
                    connect(outra, &QCheckBox::toggled, k, &QCheckBox::setChecked);
                }
            }
            if (QLatin1String(m[1]) == QLatin1String("LER_PESO"))
                k->setToolTip(QString::fromUtf8(
                    "Campo LEGADO (usado só pelo ECF antigo). O Tarnelo atual usa a opção \"Ler peso da balança neste "
                    "caixa\" do cadastro de Terminais (aba Balanças)."));
            if (QLatin1String(m[1]) == QLatin1String("ACRESCIMO_TAXA_SERVICO"))
                k->setToolTip(QString::fromUtf8("Ligado, o acréscimo do fechamento sai na NFC-e como item próprio com "
                                                "CFOP 5.949, fora da base de ICMS. Só vale em SP, ES e RS."));
        }
        c.Texto(QString::fromUtf8("Cód. produto Taxa de Serviço"), QStringLiteral("PRODUTO_TAXA_SERVICO"))
            ->setToolTip(QString::fromUtf8("Código do produto que representa a taxa de serviço na nota. Crie um "
                                           "produto normal (NCM 00) e informe o código dele aqui. Em branco, o "
                                           "acréscimo continua rateado nos itens."));
    }
    MontarImpostos(pagina(abas, QStringLiteral("Imposto Padrão "), "tsImpostoPadrao"));
    {
        TPaginaCampos c(pagina(abas, QStringLiteral("DIFAL"), "tsDifal"), *FVinculo);
        c.Texto(QStringLiteral("UF Origem"), QStringLiteral("DIFAL_ORIGEM"));
        c.Texto(QStringLiteral("UF Destino"), QStringLiteral("DIFAL_DESTINO"));
    }
    {
        QWidget* pg = pagina(abas, QStringLiteral("API PIX"), "tsApiPix");
        TPaginaCampos c(pg, *FVinculo);
        c.Form()->addRow(new QLabel(QStringLiteral(" Recebimento PIX (Fisc) "), pg));
        // The value behind each entry is the provider code, which also selects the status text and
        // the credentials that btnConfigPixPSPClick() opens.
        cbPixInstituicao =
            c.Lista(QStringLiteral("Instituição:"), QStringLiteral("API_PIX_BANCO"), empresa::InstituicoesPix());
        cbPixInstituicao->setObjectName(QStringLiteral("cbPixInstituicao"));
        c.Lista(QStringLiteral("Ambiente"), QStringLiteral("API_PIX_AMBIENTE"),
                itens({"0", QString::fromUtf8("Produção"), "1", QString::fromUtf8("Homologação")}));
        auto* btnConfigPixPSP = botao("btnConfigPixPSP", QStringLiteral("Configurar credenciais..."), pg);
        c.Form()->addRow(btnConfigPixPSP);
        lblStatusPix = new QLabel(QStringLiteral("Clique em \"Configurar credenciais...\" para validar."), pg);
        lblStatusPix->setObjectName(QStringLiteral("lblStatusPix"));
        lblStatusPix->setWordWrap(true);
        c.Form()->addRow(lblStatusPix);
        lblExplicacaoPix = new QLabel(pg);
        lblExplicacaoPix->setObjectName(QStringLiteral("lblExplicacaoPix"));
        lblExplicacaoPix->setWordWrap(true);
        c.Form()->addRow(lblExplicacaoPix);
        connect(btnConfigPixPSP, &QPushButton::clicked, this, &TfrmEmpresa::btnConfigPixPSPClick);
        // activated is sent only for a choice made by the user. Carregar() therefore has to
        // refresh the status itself after loading.
        connect(cbPixInstituicao, &QComboBox::activated, this, &TfrmEmpresa::AtualizarStatusPix);
    }
    {
        TPaginaCampos c(pagina(abas, QStringLiteral("Fidelidade"), "tsFidelidade"), *FVinculo);
        c.Texto(QStringLiteral("A PARTIR DE:"), QStringLiteral("FIDEL_APARTIR"));
        // Two boxes share one column with their values swapped. With the first ticked and the
        // second not, the first writes V for ticked and the second writes V for unticked, so both
        // agree whichever is written last. This holds only while exactly one of them is ticked.
        QCheckBox* valores = c.Marca(QStringLiteral("ACUMULADO VALORES"), QStringLiteral("FIDELVQ"), "V", "Q");
        QCheckBox* qtd = c.Marca(QStringLiteral("QUANTIDADE COMPRAS"), QStringLiteral("FIDELVQ"), "Q", "V");
        qtd->setObjectName(QStringLiteral("chkFIDELVQ_Q"));
        QCheckBox* perc = c.Marca(QStringLiteral("PERCENTUAL %"), QStringLiteral("FIDEL_PERVAL"), "P", "V");
        QCheckBox* val = c.Marca(QStringLiteral("VALOR R$"), QStringLiteral("FIDEL_PERVAL"), "V", "P");
        val->setObjectName(QStringLiteral("chkFIDEL_PERVAL_V"));
        c.Texto(QStringLiteral("% OU R$ REFERENCIA"), QStringLiteral("FIDEL_VALPER"));
        // Each pair keeps exactly one ticked.
        for (auto [a, b] : {std::pair{valores, qtd}, std::pair{perc, val}}) {
            // Each box sets the other to the opposite state. Ticking a unticks b; b then asks a to
            // be ticked, which it already is, so the exchange ends there. Unticking one ticks the
            // other, so a pair cannot end up empty through a click.
            connect(a, &QCheckBox::toggled, b, [b](bool on) { b->setChecked(!on); });
            connect(b, &QCheckBox::toggled, a, [a](bool on) { a->setChecked(!on); });
        }
    }
    {
        QWidget* pg = pagina(abas, QStringLiteral("Chamada por Senha "), "tsSenha");
        TPaginaCampos c(pg, *FVinculo);
        c.Marca(QStringLiteral("Ativar Por Numero do Pedido ?"), QStringLiteral("GERASENHA"), "P", "N");
        QLineEdit* senha = c.Texto(QStringLiteral("Senha atual"), QStringLiteral("SENHADIA"));
        // Read-only stops typing but not setText(), which the restart button uses. The 0 it puts
        // there reaches the row only when the fields are next written to it.
        senha->setReadOnly(true);
        auto* reiniciar = botao("btnReiniciarSenha", QStringLiteral("Reiniciar senha"), pg);
        c.Form()->addRow(reiniciar);
        connect(reiniciar, &QPushButton::clicked, senha, [senha] { senha->setText(QStringLiteral("0")); });
    }
    {
        TPaginaCampos c(pagina(abas, QStringLiteral("TEF"), "tsTef"), *FVinculo);
        c.Marca(QStringLiteral("Habilitar T.E.F."), QStringLiteral("USA_TEF"));
        // This flag is stored as 1 and 0.
        c.Marca(QStringLiteral("SuperTef Ativo"), QStringLiteral("SUPER_TEF_ATIVO"), "1", "0");
        c.Texto(QStringLiteral("URL API TEF:"), QStringLiteral("SUPER_TEF_BASEURL"));
        c.Segredo(QStringLiteral("Chave do Cliente:"), QStringLiteral("SUPER_TEF_CLIENTKEY"))
            ->setEchoMode(QLineEdit::Password);
        c.Segredo(QStringLiteral("Token da API:"), QStringLiteral("SUPER_TEF_TOKEN"))->setEchoMode(QLineEdit::Password);
    }
    {
        QWidget* pg = pagina(abas, QString::fromUtf8("API de Serviços"), "tsApiServicos");
        TPaginaCampos c(pg, *FVinculo);
        c.Form()->addRow(new QLabel(QStringLiteral("Parâmetros de Consulta Cosmos BlueSoft"), pg));
        c.Segredo(QStringLiteral("Token"), QStringLiteral("TOKEN_COSMOS"))->setEchoMode(QLineEdit::Password);
        lblLinkCosmos = new QLabel(QStringLiteral("Clique aqui para criar sua conta gratuita no Cosmos"), pg);
        lblLinkCosmos->setObjectName(QStringLiteral("lblLinkCosmos"));
        lblLinkCosmos->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        lblLinkCosmos->setCursor(Qt::PointingHandCursor);
        // The link is a plain label, so its click too is handled in the event filter.
        lblLinkCosmos->installEventFilter(this);
        c.Form()->addRow(lblLinkCosmos);
    }
}

void TfrmEmpresa::MontarImpostos(QWidget* p)
{
    auto* v = new QVBoxLayout(p);
    PageControl3 = new QTabWidget(p);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    v->addWidget(PageControl3);
    {
        TPaginaCampos c(pagina(PageControl3, QStringLiteral("Normal"), "tsNormal"), *FVinculo);
        const char* const campos[][2] = {
            {"CFOP (ICMS Interno)", "CFOP"},
            {"CST (ICMS Interno)", "CST_ICMS"},
            {"CSOSN (ICMS Interno)", "CSOSN"},
            {"Alíquota % (ICMS Interno)", "ALIQ_ICMS"},
            {"CFOP (ICMS Externo)", "CFOP_EXTERNO"},
            {"CST (ICMS Externo)", "CST_EXTERNO"},
            {"CSOSN (ICMS Externo)", "CSOSN_EXTERNO"},
            {"Alíquota % (ICMS Externo)", "ALIQ_ICMS_EXTERNO"},
            {"CST Entrada", "CST_ENTRADA"},
            {"CST Saída", "CST_SAIDA"},
            {"Aliq. Pis %", "ALIQ_PIS"},
            {"Aliq. Cofins %", "ALIQ_COF"},
            {"CST (IPI)", "CST_IPI"},
            {"Alíquota (IPI)", "ALIQ_IPI"},
            {"Alíquota (Simples Nacional)", "ALIQUOTA_SIMPLES"},
        };
        for (const auto& f : campos) c.Texto(QString::fromUtf8(f[0]), QString::fromLatin1(f[1]));
        QComboBox* classe = c.Lista(QString::fromUtf8("Reforma Tributária - Código"), QStringLiteral("CCLASSTRIB"),
                                    FCadastro.ClassificacoesReforma());
        classe->setToolTip(QStringLiteral(
            "cClassTrib padrao aplicado a cada produto NOVO; pode ser alterado produto a produto no cadastro."));
        auto* descricao = new QLabel(c.Form()->parentWidget());
        descricao->setObjectName(QStringLiteral("lblDescrCstIbsCbs"));
        descricao->setToolTip(
            QStringLiteral("Descricao do CST IBS/CBS vinculado a classificacao escolhida (so conferencia)."));
        c.Form()->addRow(QString::fromUtf8("Descrição do CST IBS/CBS"), descricao);
        // The description is looked up from the code behind the selected entry and is only
        // displayed; nothing of it is written to the row.
        connect(classe, &QComboBox::currentIndexChanged, this, [this, classe, descricao] {
            descricao->setText(FCadastro.DescricaoCstReforma(FVinculo->ValorDoCampo(classe).toString()));
        });
        c.Texto(QString::fromUtf8("Alíquota Global IBS"), QStringLiteral("ALIQ_IBS"));
        c.Texto(QString::fromUtf8("Alíquota Global CBS"), QStringLiteral("ALIQ_CBS"));
        c.Form()->addRow(new QLabel(QString::fromUtf8("A alíquota global se aplica quando os produtos envolvidos não "
                                                      "estiverem preenchidos dessa informação."),
                                    c.Form()->parentWidget()));
        // The column holds the words true and false as text.
        c.Marca(QStringLiteral("Ativar Reforma"), QStringLiteral("ATIVAR_REFORMA"), QStringLiteral("true"),
                QStringLiteral("false"));
    }
    MontarImpostosPorTipo(pagina(PageControl3, QString::fromUtf8("Por Tipo de Tributação"), "tsPorTipo"));
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int i) {
        // The tax list is loaded when the second tab is entered, and again on each later entry.
        // The test is by position, so the page by type must stay second in PageControl3.
        if (i == 1) PageControl3Change();
    });
}

void TfrmEmpresa::MontarImpostosPorTipo(QWidget* p)
{
    auto* h = new QHBoxLayout(p);
    grdImpostos = new QListWidget(p);
    grdImpostos->setObjectName(QStringLiteral("grdImpostos"));
    h->addWidget(grdImpostos);
    auto* campos = new QWidget(p);
    h->addWidget(campos);
    // These fields are bound to the row of the selected tax, not to the company row. Using
    // FVinculo here would write them to the wrong row.
    TPaginaCampos c(campos, *FVinculoImposto);
    lblSiglaImposto = new QLabel(campos);
    lblSiglaImposto->setObjectName(QStringLiteral("lblSiglaImposto"));
    c.Form()->addRow(QStringLiteral("Sigla"), lblSiglaImposto);
    const char* const dentroFora[][2] = {{"CFOP (Dentro)", "CFOP_DENTRO"},
                                         {"CST (Dentro)", "CST_DENTRO"},
                                         {"CSOSN (Dentro)", "CSOSN_DENTRO"},
                                         {"Alíquota ICMS % (Dentro)", "ALIQ_ICMS_P_DENTRO"},
                                         {"CFOP (Fora)", "CFOP_FORA"},
                                         {"CST (Fora)", "CST_FORA"},
                                         {"CSOSN (Fora)", "CSOSN_FORA"},
                                         {"Alíquota ICMS % (Fora)", "ALIQ_ICMS_P_FORA"},
                                         {"IPI CST", "CSTIPI"}};
    for (const auto& f : dentroFora) {
        QLineEdit* e = c.Texto(QString::fromUtf8(f[0]), QString::fromLatin1(f[1]));
        // Only the code columns get the validator and the check on leaving; the rates are entered
        // without them.
        if (kColunasImposto.contains(QString::fromLatin1(f[1]))) {
            e->setValidator(validadorDigitos(e));
            e->installEventFilter(this);
        }
    }
    // The signal also comes while the list is being cleared and filled, which is why
    // grdImpostosChange() tests FImpostosCarregados first.
    connect(grdImpostos, &QListWidget::currentRowChanged, this, &TfrmEmpresa::grdImpostosChange);
}

// Novo() has to prepare the row before Carregar() copies it to the fields. The focus is set last.
void TfrmEmpresa::AbrirNova()
{
    FCadastro.Novo();
    Carregar();
    cbTipo->setFocus();
}

bool TfrmEmpresa::AbrirEdicao(int codigo)
{
    // On false no field has been touched, and the caller is expected not to show the form.
    if (!FCadastro.Editar(codigo)) return false;
    Carregar();
    cbTipo->setFocus();
    return true;
}

void TfrmEmpresa::Carregar()
{
    // The bound fields come first, because the city code label and the PIX status below read the
    // lists as they have just been set.
    FVinculo->Carregar();
    const QDate d = FCadastro.Linha().Campo(QStringLiteral("DT_VIGENCIA_VINC_PAG")).toDate();
    // A null or invalid date gives an empty field, which is written back as null on saving.
    edtDtVigenciaVincPag->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lblCodCidade->setText(FVinculo->ValorDoCampo(cbCidade).toString());
    MostrarLogomarca();
    lblExplicacaoPix->setText(kExplicacaoPix);
    AtualizarStatusPix();
}

// Runs a change made on the row while the screen is open. The typed values go into the row first,
// or the reload at the end would replace them with older ones. If f throws, the reload does not
// happen and the screen keeps what was typed; the callers show the message.
void TfrmEmpresa::NaLinha(const std::function<void()>& f)
{
    FVinculo->Gravar();
    f();
    FVinculo->Carregar();
    lblCodCidade->setText(FVinculo->ValorDoCampo(cbCidade).toString());
}

// Finds the widget to focus from the column named in a refused save, trying the prefixes in order:
// RAZAO is found as edtRAZAO. Both city columns lead to the one city list. Returns null when no
// widget has such a name, and the focus then stays where it is.
QWidget* TfrmEmpresa::CampoDa(const QString& coluna) const
{
    if (coluna == QLatin1String("CIDADE") || coluna == QLatin1String("ID_CIDADE")) return cbCidade;
    for (const char* prefixo : {"edt", "cb", "chk", "mmo"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(prefixo) + coluna)) return w;
    return nullptr;
}

void TfrmEmpresa::cxGravarClick()
{
    // F5 does not move the focus by itself. Moving it here makes the field being edited go through
    // its leaving check before the values are read.
    PageControl1->setCurrentIndex(0);
    cbTipo->setFocus();
    try {
        SairDoCampo(cbCidade); // a city typed and not left yet
        FVinculo->Gravar();
        const QString texto = edtDtVigenciaVincPag->text().trimmed();
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        // This date is outside the binding, so it is stored by hand after FVinculo has written the
        // other fields. Text that does not parse as dd/MM/yyyy becomes null, just as an empty
        // field does.
        FCadastro.Linha().Define(QStringLiteral("DT_VIGENCIA_VINC_PAG"), d.isValid() ? QVariant(d) : QVariant());
        // The tax row is in edit only after its page has opened one. Otherwise the tax fields hold
        // nothing that was loaded, and they are not written.
        if (FCadastro.Imposto().EmEdicao()) FVinculoImposto->Gravar();
        const empresa::TCadastroEmpresa::TResultado r = FCadastro.Gravar();
        if (!r.gravado) {
            // A refusal without a message ends quietly: the form stays open with everything as
            // typed. With a message, the first tab comes forward and the column named in the
            // result gets the focus.
            if (r.mensagem.isEmpty()) return;
            TDialogo::Avisar(kTitulo, r.mensagem);
            PageControl1->setCurrentIndex(0);
            if (QWidget* w = CampoDa(r.coluna)) w->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        // An exception leaves the form open too, so the user can correct the data and try again.
        TLog::Erro(QStringLiteral("Empresa"), QStringLiteral("gravar"), QString::fromUtf8(e.what()));
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    // Set before closing, so that reject() would no longer ask to confirm.
    FFechando = true;
    accept();
}

void TfrmEmpresa::CxSairClick()
{
    // Answering no leaves the rows, the fields and the form untouched.
    if (!TDialogo::Confirmar(QString::fromUtf8("Confirmação"), QStringLiteral("Deseja Sair da Tela?"))) return;
    FCadastro.Cancelar();
    FVinculo->Cancelar();
    FFechando = true;
    // Calls the base version directly: the override in this class would lead back here if the flag
    // were not set.
    QDialog::reject();
}

void TfrmEmpresa::reject()
{
    // Esc and the close box ask as "ESC | Sair" does.
    if (FFechando) {
        // Once the exit is settled, the base closes without a second question. On a no in
        // CxSairClick() the dialog stays visible, and Qt then ignores the close request.
        QDialog::reject();
        return;
    }
    CxSairClick();
}

void TfrmEmpresa::BitBtn1Click()
{
    try {
        // The lookup fills the row, so it runs inside NaLinha(). If it throws, the fields on the
        // screen stay as they were typed.
        NaLinha([this] { FCadastro.BuscarCnpj(edtCNPJ->text()); });
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TfrmEmpresa::BitBtn2Click()
{
    try {
        bool achou = false;
        // achou is captured by reference because NaLinha() returns nothing. The fields are read
        // again even when no address was found, and only then comes the message.
        NaLinha([&] { achou = FCadastro.BuscarCep(edtCEP->text()); });
        if (!achou) TDialogo::Mensagem(QString::fromUtf8("Nenhum Endereço encontrado"));
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TfrmEmpresa::btnConfigPixPSPClick()
{
    TfrmConfigPixPSP f(FDados, this);
    // Must be set before the dialog is shown, since it reads the credentials on its first show.
    // The provider is the one selected on the screen, even if the company has not been saved with
    // it yet.
    f.CodigoPSP = FVinculo->ValorDoCampo(cbPixInstituicao).toInt();
    ServicoJanelas::Atual().Exibir(f);
    // The credentials may have changed in the dialog, so the status is worked out again.
    AtualizarStatusPix();
}

void TfrmEmpresa::AtualizarStatusPix()
{
    const int banco = FVinculo->ValorDoCampo(cbPixInstituicao).toInt();
    const empresa::TCadastroEmpresa::TStatusPix s = FCadastro.StatusPix(banco);
    lblStatusPix->setText(s.texto);
    lblStatusPix->setStyleSheet(s.ok ? QStringLiteral("color: green;") : QStringLiteral("color: darkred;"));
}

void TfrmEmpresa::AtualizarUIVincPag()
{
    // Judges what is on the screen, not the saved row, so the text follows the box and the date
    // before saving. An empty or unreadable date is passed on as an invalid QDate, and today comes
    // from TAmbiente.
    const QDate d = QDate::fromString(edtDtVigenciaVincPag->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    lblStatusVincPag->setText(empresa::StatusVinculacao(FVinculo->ValorDoCampo(chkObrigVincPag).toString(), d,
                                                        TAmbiente::Atual().Agora().date()));
}

void TfrmEmpresa::PageControl3Change()
{
    try {
        // Read in full before the list is cleared, so that a failure leaves the old entries in
        // place.
        const std::vector<empresa::TCadastroEmpresa::TImposto> linhas = FCadastro.ImpostosPadrao();
        // Clearing and filling can move the current row and send the signal. While this is false,
        // grdImpostosChange() ignores it, and no tax is opened from a half-filled list.
        FImpostosCarregados = false;
        grdImpostos->clear();
        for (const auto& l : linhas) {
            auto* item = new QListWidgetItem(l.descricao, grdImpostos);
            // Each entry carries its code and, one role further, its abbreviation, so selecting a
            // row needs no position shared with another list.
            item->setData(Qt::UserRole, l.codigo);
            item->setData(Qt::UserRole + 1, l.sigla);
        }
        FImpostosCarregados = true;
        // No tax counts as open now, so the first row is loaded again even if it was the one
        // edited before.
        FImpostoAtual = 0;
        if (grdImpostos->count() > 0) {
            grdImpostos->setCurrentRow(0);
            // setCurrentRow() normally brings the load through the signal. This call covers a row
            // that was already current; in the usual case it finds the tax open and returns at
            // once.
            grdImpostosChange();
        }
        grdImpostos->setFocus();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TfrmEmpresa::grdImpostosChange()
{
    if (!FImpostosCarregados) return;
    QListWidgetItem* item = grdImpostos->currentItem();
    if (!item) return;
    const int codigo = item->data(Qt::UserRole).toInt();
    // The same tax is not loaded twice, since a reload would replace what was typed in its fields.
    if (codigo == FImpostoAtual && FCadastro.Imposto().EmEdicao()) return;
    try {
        // The fields still belong to the tax being left. They must go to its row before
        // EditarImposto() moves to another one, or the typed values would be lost.
        if (FCadastro.Imposto().EmEdicao()) FVinculoImposto->Gravar();
        // When the tax cannot be opened, the code, the fields and the abbreviation shown stay
        // those of the previous one.
        if (FCadastro.EditarImposto(codigo)) {
            FImpostoAtual = codigo;
            FVinculoImposto->Carregar();
            lblSiglaImposto->setText(item->data(Qt::UserRole + 1).toString());
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TfrmEmpresa::LogomarcaClick()
{
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(
        this, QStringLiteral("Logomarca"), QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (arquivo.isEmpty()) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    QPixmap px;
    // The picture is decoded only to prove that the file is an image. The row receives the
    // original bytes of the file, not a scaled or converted copy.
    if (!px.loadFromData(bytes)) {
        TDialogo::Avisar(kTitulo, QString::fromUtf8("O arquivo escolhido não é uma imagem."));
        return;
    }
    FCadastro.Linha().Define(QStringLiteral("LOGOMARCA"), QVariant(bytes));
    MostrarLogomarca();
}

void TfrmEmpresa::MostrarLogomarca()
{
    QPixmap px;
    const QByteArray bytes = FCadastro.Linha().Campo(QStringLiteral("LOGOMARCA")).toByteArray();
    if (!bytes.isEmpty() && px.loadFromData(bytes)) {
        // Fits the picture inside the 160 x 100 label without distortion: one of 400 x 200 is
        // shown as 160 x 80. Only the display is scaled.
        imgLogomarca->setPixmap(px.scaled(imgLogomarca->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        imgLogomarca->setPixmap(QPixmap());
        // An empty column and bytes that cannot be decoded both end here, with the word shown in
        // place of the picture.
        imgLogomarca->setText(QStringLiteral("Logomarca"));
    }
}

// Does the work due when a field loses the focus, chosen by the widget or its name; a field with
// no rule passes through. A new rule also needs the event filter installed on its widget. The
// result is false on every path, and the caller does not use it to hold the focus.
bool TfrmEmpresa::SairDoCampo(QWidget* campo)
{
    const QString nome = campo->objectName();
    if (nome == QLatin1String("edtFANTASIA")) {
        auto* e = static_cast<QLineEdit*>(campo);
        // Only an empty trade name is filled, so a typed one is never replaced, and only while the
        // row is in edit.
        if (e->text().trimmed().isEmpty() && FCadastro.Linha().EmEdicao())
            if (auto* razao = findChild<QLineEdit*>(QStringLiteral("edtRAZAO"))) e->setText(razao->text().toUpper());
    } else if (campo == edtCnpjRepresentante) {
        // Empty is accepted, because the field is optional here; an invalid number is reported and
        // cleared.
        if (!edtCnpjRepresentante->text().isEmpty() && !empresa::CnpjAlfanumericoValido(edtCnpjRepresentante->text())) {
            TDialogo::Mensagem(QString::fromUtf8("CNPJ inválido."));
            edtCnpjRepresentante->clear();
        }
    } else if (campo == edtEmailContador) {
        try {
            // Only informs the user: the e-mail stays as typed.
            if (!FCadastro.CnpjDoContador(edtEmailContador->text()))
                TDialogo::Mensagem(QStringLiteral("Contador nao Cadastrado !"));
        } catch (const std::exception& e) {
            TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        }
    } else if (campo == cbCidade) {
        const QString digitado = cbCidade->currentText().trimmed();
        // Takes the first entry that begins with the text, ignoring case, so "camp" selects the
        // first city in list order starting that way. An empty or unknown text gives -1 and leaves
        // the current selection.
        const int i = digitado.isEmpty() ? -1 : cbCidade->findText(digitado, Qt::MatchStartsWith);
        if (i >= 0 && i != cbCidade->currentIndex()) cbCidade->setCurrentIndex(i);
        const QVariant codigo = FVinculo->ValorDoCampo(cbCidade);
        if (codigo.isValid() && !codigo.toString().isEmpty()) {
            try {
                // AplicarCidade() works on the row, so the screen goes into it first and is read
                // back afterwards, showing whatever the city changed there.
                NaLinha([&] { FCadastro.AplicarCidade(codigo.toInt()); });
            } catch (const std::exception& e) {
                TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
            }
        }
    } else if (campo == edtDtVigenciaVincPag) {
        AtualizarUIVincPag();
    } else if (kColunasImposto.contains(nome.mid(3))) {
        // The name without its three-letter prefix is the column: edtCST_DENTRO gives CST_DENTRO.
        // The list holds only line edits, which makes the cast valid.
        auto* e = static_cast<QLineEdit*>(campo);
        const QString msg = empresa::ConferirCodigoTributacao(nome.mid(3), e->text());
        if (!msg.isEmpty()) {
            TDialogo::Mensagem(msg);
            e->clear();
            // The focus is still on its way to another widget at this point, and asking for it now
            // would be undone. The queued call runs after the change is over, and is dropped if
            // the edit has been destroyed by then.
            QMetaObject::invokeMethod(
                e, [e] { e->setFocus(); }, Qt::QueuedConnection);
        }
    }
    return false;
}

bool TfrmEmpresa::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // A list's own pop-up takes the focus for a moment: that is no leaving.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) return QDialog::eventFilter(o, e);
        // The event is not consumed: after the check it goes on to the base, so the widget still
        // handles its own loss of focus.
        if (auto* w = qobject_cast<QWidget*>(o)) SairDoCampo(w);
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2 && o == edtCNPJ) {
            BitBtn1Click();
            // Returning true stops the key here, so neither the edit nor keyPressEvent() sees it.
            return true;
        }
        if (k->key() == Qt::Key_F2 && o == edtCEP) {
            BitBtn2Click();
            return true;
        }
        // In the city and country lists Enter moves on to the next field.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (o == cbCidade || o == cbPais)) {
            // Handled in the filter because the list would otherwise get the key before the dialog
            // does.
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        if (o == imgLogomarca) {
            LogomarcaClick();
            return true;
        }
        if (o == lblLinkCosmos) {
            TProgramas::AbrirUrl(QStringLiteral("https://cosmos.bluesoft.com.br/cadastrar"));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmEmpresa::keyPressEvent(QKeyEvent* e)
{
    // While the collection message has the focus its keys stay in it.
    if (focusWidget() == mmoMensagemCobranca) {
        // F5 does not save from this memo. Esc still asks to leave, since QDialog turns it into
        // reject(), which is overridden here.
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F5:
        cxGravarClick();
        return;
    case Qt::Key_Escape:
        CxSairClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields like Tab. Returning here keeps it from QDialog, which
        // would press the default button.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

/*
 * Builds the person registration dialog in code and moves one person's data between its widgets
 * and the row held by m_cad. Two methods carry that traffic: mostrar copies the row into the
 * widgets, escrever copies the widgets back, and part of the work in both goes through the
 * m_vinculo bindings. Handlers that change the row therefore write the widgets first, call m_cad,
 * then repaint, so edits still on screen are not overwritten. Abrir loads the combo lists and the
 * record, and runs on first show if nobody called it earlier. Leaving passes through a
 * confirmation unless m_saindo is already set.
 */
#include "backoffice/pessoas/telas/FrmCadPessoa.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/PaginaCampos.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TelaRegistrada.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pessoas {

namespace {

// Decodes literals holding accented letters as UTF-8; labels in plain ASCII use QStringLiteral
// directly.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A blank, half-typed or impossible date such as 31/02/2024 gives an invalid QDate rather than an
// error; escrever turns that into a null column.
QDate lerData(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Inverse of lerData: an invalid date, which is how an empty column arrives here, shows as an
// empty field.
void mostrarData(QLineEdit* e, const QDate& d)
{
    e->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// Turns what was typed into text with a dot and two decimals for the row. Input that
// LerNumeroDigitado cannot read, an empty field included, becomes "0.00", so these columns receive
// zero and not null. A parsed 1234.5 becomes "1234.50".
QString valorTexto(const QLineEdit* e)
{
    const std::optional<double> v = LerNumeroDigitado(e->text().trimmed());
    return QString::number(v ? *v : 0.0, 'f', 2);
}

// Formats for display with a decimal comma and no thousands separator: 1234.5 shows as "1234,50".
// QString::number ignores the locale and writes a dot, hence the replace.
QString moeda(const QVariant& v)
{
    return QString::number(Currency::fromVariant(v).toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The picture opens the JPEG chooser when clicked.
class TFotoPessoa : public QLabel
{
public:
    using QLabel::QLabel;
    // May stay empty; the click is then handled as on a plain label.
    std::function<void()> AoClicar;

protected:
    // The callback runs to its end, file chooser included, before the label gets the event.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (AoClicar) AoClicar();
        QLabel::mousePressEvent(e);
    }
};

} // namespace

// Registers the factory under the name by which the menu opens the screen. Without a global Dados
// the factory gives back nullptr instead of a dialog.
void TfrmCadPessoa::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadPessoa"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmCadPessoa(*Dados, parent) : nullptr;
    });
}

// Only builds and wires the widgets; no person is loaded here. m_cad has to exist before the body
// runs, because the field bindings are made over its row.
TfrmCadPessoa::TfrmCadPessoa(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), m_cad(std::make_unique<TCadastroPessoa>(dados))
{
    setObjectName(QStringLiteral("frmCadPessoa"));
    setWindowTitle(QStringLiteral("Cadastro de Pessoas"));
    resize(980, 640);
    m_vinculo = std::make_unique<TVinculoCampos>(m_cad->Pessoa());
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QTabWidget(this);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal, 1);

    // --- Principal ------------------------------------------------------------------------------
    auto* principal = new QWidget(pcPrincipal);
    auto* g = new QGridLayout(principal);
    int linha = 0;
    // Places a label and its field on the current grid row. It captures linha by reference, so
    // each ++linha below moves the calls that follow down one row. The label takes column col and
    // the field starts at col + 1: col 4 with span 3 fills columns 5 to 7.
    const auto par = [&](const QString& rotulo, QWidget* campo, int col, int span = 1) {
        auto* l = new QLabel(rotulo, principal);
        g->addWidget(l, linha, col);
        g->addWidget(campo, linha, col + 1, 1, span);
        return l;
    };
    auto* lblCodigo = new QLabel(principal);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    cbTIPO = new QComboBox(principal);
    cbTIPO->setObjectName(QStringLiteral("cbTIPO"));
    // Each pair is the stored value and the shown text. The stored value is what currentData()
    // gives, and the mask and field rules compare it with kJuridica().
    m_vinculo->Lista(cbTIPO, QStringLiteral("TIPO"),
                     {{TCadastroPessoa::kFisica(), TCadastroPessoa::kFisica()},
                      {TCadastroPessoa::kJuridica(), TCadastroPessoa::kJuridica()}});
    par(QStringLiteral("Pessoa"), cbTIPO, 0);
    par(u("Código"), lblCodigo, 2);
    // Not bound through m_vinculo: its text carries the punctuation of the input mask, so mostrar
    // and escrever handle it by hand.
    edtCNPJ = CampoTela("edtCNPJ", principal);
    auto* btnCnpj = BotaoTela("btnCnpj", QStringLiteral("Pesqusar CNPJ"), principal);
    par(QStringLiteral("CPF/CNPJ"), edtCNPJ, 4);
    g->addWidget(btnCnpj, linha, 6);
    ++linha;
    edtIE = CampoTela("edtIE", principal, 20);
    m_vinculo->Texto(edtIE, QStringLiteral("IE"), true);
    par(QStringLiteral("RG/IE"), edtIE, 0);
    cbISENTO = new QComboBox(principal);
    cbISENTO->setObjectName(QStringLiteral("cbISENTO"));
    m_vinculo->Lista(cbISENTO, QStringLiteral("ISENTO"),
                     {{QStringLiteral("0"), QStringLiteral("CONTRIBUINTE")},
                      {QStringLiteral("1"), QStringLiteral("ISENTO ")},
                      {QStringLiteral("2"), u("NÃO CONTRIBUINTE")}});
    par(QStringLiteral("Tipo de Cont."), cbISENTO, 2);
    cbREGIME = new QComboBox(principal);
    cbREGIME->setObjectName(QStringLiteral("cbREGIME"));
    m_vinculo->Lista(cbREGIME, QStringLiteral("REGIME_TRIBUTARIO"),
                     {{QStringLiteral("SIMPLES"), QStringLiteral("SIMPLES")}, {QStringLiteral("NORMAL"), QStringLiteral("NORMAL")}});
    par(QStringLiteral("Regime Trib."), cbREGIME, 4);
    {
        // The canned help answers on the taxpayer type and the tax regime.
        auto* ajuda = new QWidget(principal);
        auto* h = new QHBoxLayout(ajuda);
        h->setContentsMargins(0, 0, 0, 0);
        auto* ajudaContribuinte = BotaoTela("btnAjudaContribuinte", QStringLiteral("? Tipo de Cont."), ajuda);
        auto* ajudaRegime = BotaoTela("btnAjudaRegime", QStringLiteral("? Regime Trib."), ajuda);
        for (QPushButton* b : {ajudaContribuinte, ajudaRegime}) {
            b->setToolTip(QStringLiteral("Perguntar a IA do Ruzavo"));
            h->addWidget(b);
        }
        connect(ajudaRegime, &QPushButton::clicked, this, [this] {
            TDialogo::Informar(QStringLiteral("Resposta"), FDados.GptRuzavo(QStringLiteral("REGIME TRIBUTARIO")));
        });
        // The question sent is the text of the selected option. It is trimmed because the "ISENTO
        // " entry ends in a space.
        connect(ajudaContribuinte, &QPushButton::clicked, this, [this] {
            TDialogo::Informar(QStringLiteral("Resposta"), FDados.GptRuzavo(cbISENTO->currentText().trimmed()));
        });
        g->addWidget(ajuda, linha, 6, 1, 2);
    }
    ++linha;
    edtRAZAO = CampoTela("edtRAZAO", principal, 60);
    m_vinculo->Texto(edtRAZAO, QStringLiteral("RAZAO"), true);
    par(QStringLiteral("Nome"), edtRAZAO, 0, 3);
    edtFANTASIA = CampoTela("edtFANTASIA", principal, 50);
    m_vinculo->Texto(edtFANTASIA, QStringLiteral("FANTASIA"), true);
    par(QStringLiteral("Apelido"), edtFANTASIA, 4, 3);
    ++linha;
    edtCEP = CampoTela("edtCEP", principal, 8);
    m_vinculo->Texto(edtCEP, QStringLiteral("CEP"));
    auto* btnCep = BotaoTela("btnCep", QStringLiteral("Pesquisar CEP"), principal);
    par(QStringLiteral("CEP"), edtCEP, 0);
    g->addWidget(btnCep, linha, 2);
    ++linha;
    edtENDERECO = CampoTela("edtENDERECO", principal, 50);
    m_vinculo->Texto(edtENDERECO, QStringLiteral("ENDERECO"), true);
    par(u("Endereço"), edtENDERECO, 0, 3);
    edtNUMERO = CampoTela("edtNUMERO", principal, 10);
    m_vinculo->Texto(edtNUMERO, QStringLiteral("NUMERO"), true);
    par(QStringLiteral("Numero"), edtNUMERO, 4);
    ++linha;
    edtCOMPLEMENTO = CampoTela("edtCOMPLEMENTO", principal, 40);
    m_vinculo->Texto(edtCOMPLEMENTO, QStringLiteral("COMPLEMENTO"), true);
    par(QStringLiteral("Complemento"), edtCOMPLEMENTO, 0, 3);
    edtBAIRRO = CampoTela("edtBAIRRO", principal, 35);
    m_vinculo->Texto(edtBAIRRO, QStringLiteral("BAIRRO"), true);
    par(QStringLiteral("Bairro"), edtBAIRRO, 4, 3);
    ++linha;
    cbCidade = new QComboBox(principal);
    cbCidade->setObjectName(QStringLiteral("cbCidade"));
    // Has to come before the completer calls below: a combo box that is not editable has no
    // completer, and completer() would return null.
    cbCidade->setEditable(true);
    // Typed text serves to search the list; it does not add a new city. The completer matches the
    // typed part anywhere in the name, ignoring case.
    cbCidade->setInsertPolicy(QComboBox::NoInsert);
    cbCidade->completer()->setFilterMode(Qt::MatchContains);
    cbCidade->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    par(QStringLiteral("Cidade"), cbCidade, 0, 3);
    edtUF = CampoTela("edtUF", principal, 2);
    m_vinculo->Texto(edtUF, QStringLiteral("UF"), true);
    par(QStringLiteral("UF"), edtUF, 4);
    ++linha;
    const char* fones[] = {"FONE1", "FONE2", "CELULAR1", "CELULAR2", "WHATSAPP"};
    const char* rotulosFone[] = {"Fone 1", "Fone 2", "Celular 1", "Celular 2", "WhatsApp"};
    for (int i = 0; i < 5; ++i) {
        auto* e = CampoTela(("edt" + QByteArray(fones[i])).constData(), principal, 14);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(fones[i]));
        m_vinculo->Texto(e, QString::fromLatin1(fones[i]));
        // The first three phones take columns 0, 2 and 4. At i = 3 a new row starts, where
        // CELULAR2 and WHATSAPP take columns 0 and 2, which leaves column 4 of that row for the
        // e-mail.
        if (i == 3) ++linha;
        const int col = i < 3 ? i * 2 : (i - 3) * 2;
        par(QString::fromLatin1(rotulosFone[i]), e, col);
    }
    edtEMAIL1 = CampoTela("edtEMAIL1", principal, 60);
    edtEMAIL1->setToolTip(QStringLiteral("Informe E-mail para Envio da DANFE e XML"));
    m_vinculo->Texto(edtEMAIL1, QStringLiteral("EMAIL1"));
    par(QStringLiteral("E-mail"), edtEMAIL1, 4, 3);
    ++linha;
    auto* cbRecebimento = new QComboBox(principal);
    cbRecebimento->setObjectName(QStringLiteral("cbTIPO_RECEBIMENTO"));
    m_vinculo->Lista(cbRecebimento, QStringLiteral("TIPO_RECEBIMENTO"),
                     {{QString(), QString()}, {QStringLiteral("MENSALIDADE"), QStringLiteral("MENSALIDADE")},
                      {QStringLiteral("ANUIDADE"), QStringLiteral("ANUIDADE")}});
    par(QStringLiteral("Tipo de Recebimento"), cbRecebimento, 0);
    // The money and percentage fields are left out of m_vinculo because they need the conversions
    // in moeda and valorTexto on the way in and out.
    edtLIMITE = CampoTela("edtLIMITE", principal);
    par(u("Limite Crédito"), edtLIMITE, 2);
    cbTabelaPreco = new QComboBox(principal);
    cbTabelaPreco->setObjectName(QStringLiteral("cbTabelaPreco"));
    par(u("Tab. Preço"), cbTabelaPreco, 4);
    ++linha;
    auto* marcas = new QWidget(principal);
    auto* gm = new QGridLayout(marcas);
    gm->setContentsMargins(0, 0, 0, 0);
    // One entry per yes/no column of the person. The column name also forms the widget's object
    // name, so CLI becomes chkCLI; a new flag needs just a new entry here.
    const struct
    {
        const char* coluna;
        const char* texto;
    } flags[] = {{"CLI", "Clientes"},      {"FUN", "Funcionários"},   {"FORN", "Fornecedores"}, {"ATIVO", "Ativo"},
                 {"CCF", "CCF/SPC"},       {"ADM", "Administradoras"}, {"PARC", "Produtor Rural"}, {"ATENDENTE", "Atendente"},
                 {"TECNICO", "Técnico"},   {"RETEM_ISS", "Retém ISS"}, {"GOVERNAMENTAL", "Governamental"}};
    int n = 0;
    for (const auto& f : flags) {
        auto* c = new QCheckBox(u(f.texto), marcas);
        c->setObjectName(QStringLiteral("chk") + QString::fromLatin1(f.coluna));
        if (QLatin1String(f.coluna) == QLatin1String("TECNICO") || QLatin1String(f.coluna) == QLatin1String("ATENDENTE"))
            c->setToolTip(QStringLiteral("Para O.S."));
        m_vinculo->Marca(c, QString::fromLatin1(f.coluna));
        // Six boxes to a row: CLI to ADM (n = 0 to 5) fill the first, and PARC (n = 6) starts the
        // second.
        gm->addWidget(c, n / 6, n % 6);
        // These two boxes are kept as members because other code needs them: AjustaCamposTipo
        // enables or disables chkFUN, and a click on chkPARC triggers CorrigeIE.
        if (QLatin1String(f.coluna) == QLatin1String("FUN")) chkFUN = c;
        if (QLatin1String(f.coluna) == QLatin1String("PARC")) chkPARC = c;
        ++n;
    }
    g->addWidget(marcas, linha, 0, 1, 7);
    ++linha;
    edtCOMISSAO = CampoTela("edtCOMISSAO", principal);
    par(u("% Comissão do técnico"), edtCOMISSAO, 0);
    // The empty row below the last field takes the spare height, which keeps the fields packed at
    // the top.
    g->setRowStretch(linha + 1, 1);
    pcPrincipal->addTab(principal, QStringLiteral("Principal"));

    // --- Adicionais ------------------------------------------------------------------------------
    auto* adicionais = new QWidget(pcPrincipal);
    // A local helper that adds labelled fields to the page's form and binds them to their columns.
    // Dates and the salary are added by hand through Form(), since mostrar and escrever convert
    // them.
    TPaginaCampos pa(adicionais, *m_vinculo);
    edtPAI = pa.Texto(QStringLiteral("Nome do Pai"), QStringLiteral("PAI"), 50, true);
    edtMAE = pa.Texto(u("Nome da Mãe"), QStringLiteral("MAE"), 50, true);
    edtDT_NASC = CampoDataTela("edtDT_NASC", adicionais);
    lblDataNasc = new QLabel(QStringLiteral("DT.Nascimento"), adicionais);
    pa.Form()->addRow(lblDataNasc, edtDT_NASC);
    pa.ListaTextos(QStringLiteral("Estado Civil"), QStringLiteral("ECIVIL"),
                   {QString(), QStringLiteral("CASADO"), QStringLiteral("SOLTEIRO"), QStringLiteral("DIVORCIADO"), u("VIÚVO")});
    pa.ListaTextos(QStringLiteral("Sexo"), QStringLiteral("SEXO"),
                   {QString(), QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    edtSALARIO = CampoTela("edtSALARIO", adicionais);
    pa.Form()->addRow(u("Salário"), edtSALARIO);
    edtDT_ADMISSAO = CampoDataTela("edtDT_ADMISSAO", adicionais);
    pa.Form()->addRow(u("Admissão"), edtDT_ADMISSAO);
    edtDT_DEMISSAO = CampoDataTela("edtDT_DEMISSAO", adicionais);
    pa.Form()->addRow(u("Demissão"), edtDT_DEMISSAO);
    pa.Memo(QStringLiteral("Obs"), QStringLiteral("OBS"));
    pcPrincipal->addTab(adicionais, QStringLiteral("Adicionais"));

    // --- Autorizados -----------------------------------------------------------------------------
    auto* autorizados = new QWidget(pcPrincipal);
    TPaginaCampos pz(autorizados, *m_vinculo);
    // Binds the columns AUTORIZ1, AUTORIZ2 and AUTORIZ3.
    for (int i = 1; i <= 3; ++i)
        pz.Texto(QStringLiteral("Autorizado %1").arg(i), QStringLiteral("AUTORIZ%1").arg(i), 30, true);
    auto* nota = new QLabel(u("(*) Autorizados a comprar na ficha do cliente desde que o titular assine o termo de "
                              "confissão de divida. Nome do Autorizado aparecera no Portador caso seja selecionado."),
                            autorizados);
    nota->setWordWrap(true);
    pz.Form()->addRow(nota);
    pcPrincipal->addTab(autorizados, QStringLiteral("Autorizados"));

    // --- Contatos --------------------------------------------------------------------------------
    auto* pagContatos = new QWidget(pcPrincipal);
    auto* vc = new QVBoxLayout(pagContatos);
    grdContatos = GradeLista("grdContatos", 3, pagContatos);
    grdContatos->setHorizontalHeaderLabels({QStringLiteral("Data/Hora"), QStringLiteral("Data Retorno"), QStringLiteral("Pessoa")});
    grdContatos->horizontalHeader()->setStretchLastSection(true);
    vc->addWidget(grdContatos, 1);
    auto* fc = new QFormLayout;
    edtContatoTitulo = CampoTela("edtContatoTitulo", pagContatos, 200);
    fc->addRow(QStringLiteral("Motivo do Contato"), edtContatoTitulo);
    mmoContatoMotivo = new QPlainTextEdit(pagContatos);
    mmoContatoMotivo->setObjectName(QStringLiteral("mmoContatoMotivo"));
    fc->addRow(u("Descrição do Contato"), mmoContatoMotivo);
    edtContatoRetorno = CampoDataTela("edtContatoRetorno", pagContatos);
    fc->addRow(QStringLiteral("Data do Retorno"), edtContatoRetorno);
    vc->addLayout(fc);
    auto* btnContato = BotaoFormulario("btnContatoIncluir", QStringLiteral("Incluir Contato"), pagContatos);
    auto* btnContatoExcluir = BotaoFormulario("btnContatoExcluir", QStringLiteral("Excluir Contato"), pagContatos);
    vc->addLayout(BarraDeBotoes({btnContato, btnContatoExcluir}));
    connect(btnContatoExcluir, &QPushButton::clicked, this, [this] { btnContatoExcluirClick(); });
    pcPrincipal->addTab(pagContatos, QStringLiteral("Contatos"));

    // --- Especial --------------------------------------------------------------------------------
    auto* pagEspecial = new QWidget(pcPrincipal);
    auto* ve = new QVBoxLayout(pagEspecial);
    ve->addWidget(new QLabel(QStringLiteral("Cadastro de Tamanhos Especiais"), pagEspecial));
    grdTamanhos = GradeLista("grdTamanhos", 4, pagEspecial);
    grdTamanhos->setHorizontalHeaderLabels({QStringLiteral("Tamanho"), QStringLiteral("Cor"), QStringLiteral("Modelo"),
                                            u("Observação")});
    grdTamanhos->horizontalHeader()->setStretchLastSection(true);
    ve->addWidget(grdTamanhos, 1);
    auto* he = new QHBoxLayout;
    // These three lists and the note are input for btnTamanhoIncluirClick only. They are not bound
    // to the person's row, so mostrar leaves them as they are.
    cbTamanho = new QComboBox(pagEspecial);
    cbTamanho->addItems(TCadastroPessoa::Tamanhos());
    cbCor = new QComboBox(pagEspecial);
    cbCor->addItems(TCadastroPessoa::Cores());
    cbModelo = new QComboBox(pagEspecial);
    cbModelo->addItems(TCadastroPessoa::Modelos());
    edtTamanhoObs = CampoTela("edtTamanhoObs", pagEspecial, 200);
    for (QWidget* w : {static_cast<QWidget*>(cbTamanho), static_cast<QWidget*>(cbCor), static_cast<QWidget*>(cbModelo),
                       static_cast<QWidget*>(edtTamanhoObs)})
        he->addWidget(w);
    ve->addLayout(he);
    auto* btnIncluir = BotaoFormulario("btnTamanhoIncluir", QStringLiteral("Incluir"), pagEspecial);
    auto* btnExcluir = BotaoFormulario("btnTamanhoExcluir", QStringLiteral("Excluir"), pagEspecial);
    ve->addLayout(BarraDeBotoes({btnIncluir, btnExcluir}));
    pcPrincipal->addTab(pagEspecial, QStringLiteral("Especial"));

    // --- Foto ------------------------------------------------------------------------------------
    auto* pagFoto = new QWidget(pcPrincipal);
    auto* vf = new QVBoxLayout(pagFoto);
    auto* f = new TFotoPessoa(pagFoto);
    imgFoto = f;
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setMinimumSize(240, 240);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setFrameShape(QFrame::Box);
    // Clicks do nothing unless the row is being edited. An empty path means the chooser was
    // cancelled, and the current photo stays.
    f->AoClicar = [this] {
        if (!m_cad->Pessoa().EmEdicao()) return;
        const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(
            this, QStringLiteral("Foto"), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
        if (!arquivo.isEmpty()) CarregarFoto(arquivo);
    };
    vf->addWidget(imgFoto, 1);
    auto* btnLimpar = BotaoFormulario("btnLimparImagem", QStringLiteral("Limpar Imagem"), pagFoto);
    vf->addLayout(BarraDeBotoes({btnLimpar}));
    pcPrincipal->addTab(pagFoto, QStringLiteral("Foto"));

    // --- Bottom bar ------------------------------------------------------------------------------
    cxGravar = BotaoFormulario("cxGravar", QStringLiteral("F5 | Salvar"), this);
    cxbtncompras = BotaoFormulario("cxbtncompras", QStringLiteral("F6 | Compras"), this);
    btnSair = BotaoFormulario("btnSair", QStringLiteral("ESC | Sair"), this);
    raiz->addLayout(BarraDeBotoes({cxGravar, cxbtncompras, btnSair}));

    connect(cxGravar, &QPushButton::clicked, this, [this] { cxGravarClick(); });
    connect(cxbtncompras, &QPushButton::clicked, this, [this] { cxbtncomprasClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    connect(btnCep, &QPushButton::clicked, this, [this] { btnCepClick(); });
    connect(btnCnpj, &QPushButton::clicked, this, [this] { btnCnpjClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparImagemClick(); });
    connect(btnContato, &QPushButton::clicked, this, [this] { btnContatoIncluirClick(); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { btnTamanhoIncluirClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnTamanhoExcluirClick(); });
    // activated fires only on a choice made by the user, so the index changes made by mostrar do
    // not come back here. The new type goes into the row first, then the document mask follows it,
    // and last CorrigeIE applies its rule to the updated row and repaints.
    connect(cbTIPO, qOverload<int>(&QComboBox::activated), this, [this] {
        escrever();
        AjustaMascaraDocumento();
        CorrigeIE();
    });
    connect(edtIE, &QLineEdit::editingFinished, this, [this] { CorrigeIE(); });
    connect(chkPARC, &QCheckBox::clicked, this, [this] { CorrigeIE(); });
    // Leaving the nickname blank copies the name into it, as long as the row is in edit.
    connect(edtFANTASIA, &QLineEdit::editingFinished, this, [this] {
        if (!edtFANTASIA->text().trimmed().isEmpty() || !m_cad->Pessoa().EmEdicao()) return;
        edtFANTASIA->setText(edtRAZAO->text().trimmed());
    });
    // The edits on screen are written first because mostrar repaints the whole form from the row
    // after m_cad has applied the chosen city. The item's data is the city code, with 0 for the
    // blank entry.
    connect(cbCidade, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!m_cad->Pessoa().EmEdicao()) return;
        escrever();
        m_cad->EscolherCidade(cbCidade->itemData(i).toInt());
        mostrar();
    });

    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F5, [this] { cxGravarClick(); });
    m_teclas->Ao(Qt::Key_F6, [this] { cxbtncomprasClick(); });
    m_teclas->Ao(Qt::Key_Escape, [this] { btnSairClick(); });
    // F2 depends on the focus: it looks up the postal code from edtCEP, the company from edtCNPJ,
    // and does nothing elsewhere.
    m_teclas->Ao(Qt::Key_F2, [this] {
        if (edtCEP->hasFocus()) btnCepClick();
        else if (edtCNPJ->hasFocus()) btnCnpjClick();
    });
    m_teclas->CampoValor(edtLIMITE, QStringLiteral(",."));
    m_teclas->CampoValor(edtSALARIO, QStringLiteral(",."));
    m_teclas->CampoValor(edtCOMISSAO, QStringLiteral(",."));
    m_teclas->CampoValor(edtCEP, QString());
}

TfrmCadPessoa::~TfrmCadPessoa() = default;

// Refills the city and price table combos from m_cad. Signals are blocked because clear() and the
// first addItem change the current index, which is not a choice by the user.
void TfrmCadPessoa::listas()
{
    {
        const QSignalBlocker b(cbCidade);
        cbCidade->clear();
        // Index 0 means no city, with code 0. mostrar relies on this entry as the fallback for a
        // code it cannot find. The price table combo has no such blank entry.
        cbCidade->addItem(QString(), 0);
        for (const auto& [codigo, descricao] : m_cad->Cidades()) cbCidade->addItem(descricao, codigo);
    }
    const QSignalBlocker b(cbTabelaPreco);
    cbTabelaPreco->clear();
    for (const auto& [codigo, descricao] : m_cad->TabelasPreco()) cbTabelaPreco->addItem(descricao, codigo);
}

// A codigo above zero opens that person for editing; zero or less starts a new one, with
// fornecedor handed on to Novo. The lists are loaded first because mostrar selects city and price
// table by searching them.
void TfrmCadPessoa::Abrir(int codigo, bool fornecedor)
{
    // Set before anything else so that showEvent does not load a second time and replace the
    // record chosen by the caller.
    m_aberto = true;
    listas();
    const bool ok = codigo > 0 ? m_cad->Alterar(codigo) : m_cad->Novo(fornecedor);
    // A failed load only warns; the form is still painted from whatever row m_cad holds.
    if (!ok) TDialogo::Avisar(windowTitle(), u("Pessoa não encontrada."));
    pcPrincipal->setCurrentIndex(0);
    mostrar();
    // Runs after mostrar because the mask depends on the type that mostrar has just put in cbTIPO.
    AjustaMascaraDocumento();
    contatos();
    tamanhos();
}

// Serves callers that show the dialog without calling Abrir, such as one created by the registered
// factory. They pass dynamic properties: pessoa = 15 edits person 15, while a missing property
// reads as 0 or false and so starts a new record.
void TfrmCadPessoa::showEvent(QShowEvent* e)
{
    if (!m_aberto) Abrir(property("pessoa").toInt(), property("fornecedor").toBool());
    QDialog::showEvent(e);
    cbTIPO->setFocus();
}

// Repaints the form from the row and drops whatever was typed but not yet written, so handlers
// call escrever or camposNaLinha before it.
void TfrmCadPessoa::mostrar()
{
    TConjuntoDados& p = m_cad->Pessoa();
    m_vinculo->Carregar();
    // A row still being inserted shows no code. The label is found by its object name, so that
    // name must match the one set in the constructor.
    findChild<QLabel*>(QStringLiteral("lblCodigo"))->setText(p.Inserindo() ? QString() : p.Texto(QStringLiteral("CODIGO")));
    edtCNPJ->setText(p.Texto(QStringLiteral("CNPJ")));
    const int cidade = cbCidade->findData(p.Inteiro(QStringLiteral("CODMUN")));
    {
        const QSignalBlocker b(cbCidade);
        cbCidade->setCurrentIndex(cidade >= 0 ? cidade : 0);
    }
    const int tabela = cbTabelaPreco->findData(p.Inteiro(QStringLiteral("TABELA_PRECO_PESSOA")));
    // When the stored code is not in the list, the first price table is selected.
    cbTabelaPreco->setCurrentIndex(tabela >= 0 ? tabela : 0);
    edtLIMITE->setText(moeda(p.Campo(QStringLiteral("LIMITE"))));
    edtSALARIO->setText(moeda(p.Campo(QStringLiteral("SALARIO"))));
    edtCOMISSAO->setText(moeda(p.Campo(QStringLiteral("COMISSAO_PADRAO"))));
    mostrarData(edtDT_NASC, p.Data(QStringLiteral("DT_NASC")));
    mostrarData(edtDT_ADMISSAO, p.Data(QStringLiteral("DT_ADMISSAO")));
    mostrarData(edtDT_DEMISSAO, p.Data(QStringLiteral("DT_DEMISSAO")));
    foto();
    // Comes after Carregar because it reads the type from cbTIPO.
    AjustaCamposTipo();
}

// Does nothing when the row is not in edit, so handlers may call it without checking. It can
// throw; handlers that go on to save or search use camposNaLinha to catch that.
void TfrmCadPessoa::escrever()
{
    TConjuntoDados& p = m_cad->Pessoa();
    if (!p.EmEdicao()) return;
    m_vinculo->Gravar();
    const QString doc = edtCNPJ->text().trimmed();
    // With an input mask, text() of an untouched field still returns the separators, for example
    // "..-" for a CPF. Testing for one letter or digit tells that apart from a real document, so
    // an untouched field is stored as empty text.
    bool temCaractere = false;
    for (const QChar c : doc)
        if (c.isLetterOrNumber()) temCaractere = true;
    p.Define(QStringLiteral("CNPJ"), temCaractere ? doc.toUpper() : QString());
    p.Define(QStringLiteral("CODMUN"), cbCidade->currentData().toInt());
    p.Define(QStringLiteral("TABELA_PRECO_PESSOA"), cbTabelaPreco->currentData().toInt());
    p.Define(QStringLiteral("LIMITE"), valorTexto(edtLIMITE));
    p.Define(QStringLiteral("SALARIO"), valorTexto(edtSALARIO));
    p.Define(QStringLiteral("COMISSAO_PADRAO"), valorTexto(edtCOMISSAO));
    // An invalid date is stored as a null of type QDate, so clearing a date field clears its
    // column.
    const auto data = [&](const char* coluna, const QLineEdit* e) {
        const QDate d = lerData(e);
        p.Define(QString::fromLatin1(coluna), d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)));
    };
    data("DT_NASC", edtDT_NASC);
    data("DT_ADMISSAO", edtDT_ADMISSAO);
    data("DT_DEMISSAO", edtDT_DEMISSAO);
}

// The text is taken before the mask changes and set again afterwards, so the new mask lays it out:
// 12345678901 becomes 123.456.789-01 for a natural person. The n and 0 positions are optional in
// Qt masks, so a half-typed document can still leave the field.
void TfrmCadPessoa::AjustaMascaraDocumento()
{
    const QString texto = edtCNPJ->text();
    const bool juridica = cbTIPO->currentData().toString() == TCadastroPessoa::kJuridica();
    // A legal person's CNPJ takes letters in its first twelve positions (upper-cased).
    edtCNPJ->setInputMask(juridica ? QStringLiteral(">nn.nnn.nnn/nnnn-00;_") : QStringLiteral("000.000.000-00;_"));
    edtCNPJ->setText(texto);
}

// Adapts the form to the type shown in cbTIPO. Disabling chkFUN only blocks clicks; its tick stays
// as it was. The parents' fields stay enabled for both types.
void TfrmCadPessoa::AjustaCamposTipo()
{
    const bool juridica = cbTIPO->currentData().toString() == TCadastroPessoa::kJuridica();
    lblDataNasc->setText(juridica ? QStringLiteral("DT.Abertura") : QStringLiteral("DT.Nascimento"));
    chkFUN->setEnabled(!juridica);
    edtPAI->setEnabled(true);
    edtMAE->setEnabled(true);
}

// A full round trip: widgets to row, the rule in m_cad, row to widgets. It runs when the type
// changes, when edtIE is left and when chkPARC is clicked.
void TfrmCadPessoa::CorrigeIE()
{
    if (!m_cad->Pessoa().EmEdicao()) return;
    escrever();
    m_cad->CorrigeIE();
    mostrar();
}

// Writes the form into the row and shows the message if a value is refused. False tells the caller
// to stop before using the row. It is also true when the row is not in edit, since escrever then
// returns without writing.
bool TfrmCadPessoa::camposNaLinha()
{
    try {
        escrever();
        return true;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

// Saves and closes. If nothing is being edited there is nothing to save, and the dialog just
// closes as accepted.
void TfrmCadPessoa::cxGravarClick()
{
    if (!m_cad->Pessoa().EmEdicao()) {
        accept();
        return;
    }
    // The first page holds the fields that a refused save can focus by name, and focus on a hidden
    // page would not be seen.
    pcPrincipal->setCurrentIndex(0);
    if (!camposNaLinha()) return;
    QString campo;
    if (!m_cad->Gravar(&campo)) {
        mostrar();
        // Gravar reports the column it refused. RAZAO leads to edtRAZAO by name; the two combos do
        // not follow that pattern and are matched by hand. A column with no such widget leaves the
        // focus alone.
        if (auto* w = findChild<QWidget*>(QStringLiteral("edt") + campo)) w->setFocus();
        else if (campo == QLatin1String("TIPO")) cbTIPO->setFocus();
        else if (campo == QLatin1String("CODMUN")) cbCidade->setFocus();
        return;
    }
    // Leaves the saved person's code on the dialog, where the caller can read it after the dialog
    // closes.
    setProperty("codigo", m_cad->Pessoa().Inteiro(QStringLiteral("CODIGO")));
    m_saindo = true;
    accept();
}

// The report filters by the person's code, so it is not opened without a row or for one still
// being inserted.
void TfrmCadPessoa::cxbtncomprasClick()
{
    if (!m_cad->Pessoa().TemLinha() || m_cad->Pessoa().Inserindo()) return;
    AbrirTelaRegistrada(QStringLiteral("TFrmParametros"), u("Relatório de Compras"),
                        {{QStringLiteral("tipo"), QStringLiteral("1")},
                         {QStringLiteral("cliente"), m_cad->Pessoa().Inteiro(QStringLiteral("CODIGO"))}},
                        this);
}

// Calls the base reject directly once confirmed, so the override below does not ask again.
// Answering no leaves the dialog and the edits untouched.
void TfrmCadPessoa::btnSairClick()
{
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da tela?"))) return;
    m_saindo = true;
    QDialog::reject();
}

void TfrmCadPessoa::reject()
{
    // Esc and the window's close button ask first.
    if (m_saindo) {
        QDialog::reject();
        return;
    }
    btnSairClick();
}

void TfrmCadPessoa::closeEvent(QCloseEvent* e)
{
    // The window's close button asks as Esc does; the unsaved row goes only when the form closes.
    QDialog::closeEvent(e);
    // The base closeEvent calls reject(), which asks. If the user refuses, the dialog is still
    // visible and Qt ignores the event, so the row must stay in edit.
    if (!e->isAccepted()) return;
    m_cad->Cancelar();
    edtCNPJ->setInputMask(QString());
}

// The form is written first so that m_cad works with the postal code just typed. Only a successful
// search repaints and moves on to the address; otherwise the form stays as typed.
void TfrmCadPessoa::btnCepClick()
{
    if (!camposNaLinha()) return;
    if (m_cad->BuscarCep()) {
        mostrar();
        edtENDERECO->setFocus();
    }
}

// Repaints whatever the outcome of the search; nothing typed is lost because camposNaLinha has
// already put it in the row.
void TfrmCadPessoa::btnCnpjClick()
{
    if (!camposNaLinha()) return;
    m_cad->BuscarCnpj();
    mostrar();
}

void TfrmCadPessoa::btnLimparImagemClick()
{
    if (!camposNaLinha()) return;
    m_cad->LimparFoto();
    foto();
}

// After a failed read the user is warned and the picture is redrawn from what m_cad holds.
void TfrmCadPessoa::CarregarFoto(const QString& arquivo)
{
    if (!camposNaLinha()) return;
    if (!m_cad->CarregarFoto(arquivo)) TDialogo::Avisar(windowTitle(), u("Não foi possível ler a imagem ") + arquivo);
    foto();
}

// Draws the photo bytes held by m_cad, scaled to the label's current size with the proportions
// kept: 800x600 in a 240x240 label becomes 240x180. Bytes that cannot be decoded are treated like
// no photo and show the prompt text.
void TfrmCadPessoa::foto()
{
    QPixmap px;
    const QByteArray b = m_cad->Foto();
    if (!b.isEmpty() && px.loadFromData(b))
        imgFoto->setPixmap(px.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else {
        imgFoto->setPixmap(QPixmap());
        imgFoto->setText(QStringLiteral("Clique para escolher a foto"));
    }
}

// Rows keep the order of m_cad->Contatos(), because btnContatoExcluirClick uses the row number as
// an index into that list. The name column repeats the open person's name. The first row is
// selected, or none (-1) when the list is empty.
void TfrmCadPessoa::contatos()
{
    const std::vector<TContatoPessoa> c = m_cad->Contatos();
    QVector<QStringList> linhas;
    const QString nome = m_cad->Pessoa().Texto(QStringLiteral("RAZAO"));
    for (const TContatoPessoa& k : c)
        linhas << QStringList{k.dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                              k.dataRetorno.isValid() ? k.dataRetorno.toString(QStringLiteral("dd/MM/yyyy")) : QString(), nome};
    PreencherGrade(grdContatos, linhas, {}, linhas.isEmpty() ? -1 : 0);
}

void TfrmCadPessoa::btnContatoIncluirClick()
{
    if (edtContatoTitulo->text().trimmed().isEmpty()) {
        TDialogo::Avisar(windowTitle(), QStringLiteral("Informe o Motivo do Contato"));
        edtContatoTitulo->setFocus();
        return;
    }
    if (!camposNaLinha()) return;
    try {
        // Only a result above zero counts as added and clears the inputs; otherwise the text stays
        // for another try. A blank return date goes in as an invalid QDate and shows as an empty
        // cell.
        if (m_cad->AdicionarContato(edtContatoTitulo->text().trimmed(), mmoContatoMotivo->toPlainText(),
                                    lerData(edtContatoRetorno)) > 0) {
            edtContatoTitulo->clear();
            mmoContatoMotivo->clear();
            edtContatoRetorno->clear();
        }
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
    // Repaints the person as well as the grid, whether or not the contact was added.
    mostrar();
    contatos();
}

void TfrmCadPessoa::btnContatoExcluirClick()
{
    const int r = grdContatos->currentRow();
    // The list is read again to turn the selected row into a contact code. The bounds check covers
    // no selection (-1) and a list that is now shorter than the grid.
    const std::vector<TContatoPessoa> c = m_cad->Contatos();
    if (r < 0 || r >= int(c.size())) return;
    if (!TDialogo::Confirmar(u("Exclusão de Registro?"), u("Tem certeza que deseja excluir esse registro?"))) return;
    try {
        m_cad->ExcluirContato(c[size_t(r)].codigo);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
    contatos();
}

// The size goes in column 0, which btnTamanhoExcluirClick reads back to know what to delete.
void TfrmCadPessoa::tamanhos()
{
    QVector<QStringList> linhas;
    for (const TTamanhoEspecial& t : m_cad->TamanhosEspeciais()) linhas << QStringList{t.tamanho, t.cor, t.modelo, t.observacao};
    PreencherGrade(grdTamanhos, linhas, {}, linhas.isEmpty() ? -1 : 0);
}

void TfrmCadPessoa::btnTamanhoIncluirClick()
{
    if (!camposNaLinha()) return;
    try {
        // The values are given by position: size, colour, model, note, the same order in which the
        // grid shows them.
        m_cad->GravarTamanho({cbTamanho->currentText(), cbCor->currentText(), cbModelo->currentText(), edtTamanhoObs->text()});
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
    mostrar();
    tamanhos();
}

void TfrmCadPessoa::btnTamanhoExcluirClick()
{
    const int r = grdTamanhos->currentRow();
    // Covers both no selected row and a row without an item in the size column, which would
    // otherwise be a null pointer below.
    if (r < 0 || !grdTamanhos->item(r, 0)) return;
    try {
        // The size text identifies the entry to delete. The supervisor prompt is passed as a
        // callback, so it appears only if and when ExcluirTamanho asks for authorization.
        m_cad->ExcluirTamanho(grdTamanhos->item(r, 0)->text(), [this] { return TFrmSupervisor::Autorizar(FDados, this); });
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
    tamanhos();
}

} // namespace pessoas

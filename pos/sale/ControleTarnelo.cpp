/*
 * Runs the sale screen's logic: it turns keys, typed text and button clicks into questions to the
 * cashier, sale operations and SQL, and leaves the result in FPainel, after which mudou tells the
 * view. FormCreate comes first and FormShow on each showing; both go through RecarregarParametros,
 * which builds the FVenda, FItens and FEntrada that the other methods work with. The sale in hand
 * is FVenda->vendaAtual, with 0 meaning none, and CarregarItens redraws items and totals from the
 * database after a change. Login, register and supervisor approval are shared through FDados.
 */
#include "pos/sale/ControleTarnelo.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/Tef.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/sale/TransfereMesa.h"

#include <QSqlQuery>
#include <cmath>

namespace {
const QString kModulo = QStringLiteral("Tarnelo");

// Reads a yes/no setting: "S" or " s " is yes, while "N", an empty text and a null or missing
// value are all no.
bool sim(const QVariant& v)
{
    return v.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// True for a non-empty run of digits. A sign, a point, a star or an inner space makes it false, so
// "2*789" does not count as a code.
bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}
} // namespace

// Works on the absolute value so the minus sign never counts as a digit when grouping:
// -1234567.891 rounds to -1234567.89, is grouped as "1.234.567" and comes out as "-1.234.567,89".
// The sign is taken from the rounded value, so -0.001 gives "0,00" and not "-0,00".
QString FormataMoedaTarnelo(Currency v)
{
    const Currency c = v.roundCents();
    QString s = c.abs().toString(2);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString dec = ponto < 0 ? QStringLiteral("00") : s.mid(ponto + 1);
    // Going from right to left keeps the remaining positions valid after an insertion: "1234567"
    // gets a dot at 4, then at 1. With three digits or fewer the loop does not run.
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (c < Currency{} ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + dec;
}

TControleTarnelo::TControleTarnelo(TDados& dados, TJanelasTarnelo& janelas) : FDados(dados), FJanelas(janelas) {}

// Released from the dependent object to the one it uses: FVenda was built on FItens, and FItens on
// FEstoque.
TControleTarnelo::~TControleTarnelo()
{
    FVenda.reset();
    FItens.reset();
    FEntrada.reset();
    FEstoque.reset();
}

// Tells the view that FPainel changed. PainelMudou may be unset, and then nothing happens.
void TControleTarnelo::mudou()
{
    if (PainelMudou) PainelMudou();
}

// ================================================================================================
// Start, show, tabs

TControleTarnelo::TInicioTarnelo TControleTarnelo::FormCreate(const QString& nomeTela)
{
    // Permissions, terminal and mode are loaded in separate try blocks so that a failure in one
    // does not keep the others, or the screen, from starting.
    try {
        FDados.Habilitacoes(FDados.aMenu, nomeTela);
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("habilitações"));
    }
    try {
        FDados.AbreTerminalRow();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("terminal"));
    }
    if (!FDados.vZorovezida) {
        try {
            FDados.ChecaTarnelo();
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("modo"));
        }
    }
    // An empty mode becomes the counter mode here, since the tab choice below and habilitacampos
    // both compare this text.
    if (FDados.FTIpoTarnelo.isEmpty()) FDados.FTIpoTarnelo = QStringLiteral("Tarnelo");
    const QString modo = FDados.FTIpoTarnelo;
    // Read after AbreTerminalRow, because the tab flags used below come from the terminal's
    // settings.
    FTerminal = TParametrosTarnelo::Ler(FDados);
    TInicioTarnelo r;
    // Only the flags of the other two tabs are set; the mode's own tab keeps the default of
    // TInicioTarnelo. In counter mode r stays entirely at its defaults.
    if (modo == QLatin1String("DELIVERY")) {
        r.abaVisivel[0] = FTerminal.TARNELO;
        r.abaVisivel[1] = FTerminal.RESTAURANTE;
        r.aba = TAbaVenda::Delivery;
    } else if (modo == QLatin1String("RESTAURANTE")) {
        r.abaVisivel[0] = FTerminal.TARNELO;
        r.abaVisivel[2] = FTerminal.DELIVERY;
        r.aba = TAbaVenda::Mesas;
    }
    // Must be set before RecarregarParametros, which copies FAba into the new FEntrada and FVenda.
    FAba = r.aba;
    RecarregarParametros();
    return r;
}

// Rereads the company settings and rebuilds the objects that were made with them. Pointers or
// references to the old FVenda, FItens or FEntrada are invalid after this call. If the company row
// cannot be opened, the reload still goes on.
void TControleTarnelo::RecarregarParametros()
{
    try {
        FDados.AbreEmpresa();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("empresa"));
    }
    FPar = TParametrosVenda::Ler(FDados);
    ehCaixaRapido = FPar.CAIXA_RAPIDO.trimmed();
    // Saved before the reset, so that a reload in the middle of a sale does not lose the sale in
    // hand; it goes back into the new FVenda below.
    const int atual = FVenda ? FVenda->vendaAtual : 0;
    // FVenda goes before FItens because it was built on it. FEstoque does not depend on FPar, so
    // it is made once and kept across reloads.
    FVenda.reset();
    FItens.reset();
    FEntrada.reset();
    if (!FEstoque) FEstoque = std::make_unique<TDMEstoque>(&FDados);
    FEntrada = std::make_unique<TEntradaProduto>(FDados, FPar);
    FEntrada->ehCaixaRapido = ehCaixaRapido;
    FEntrada->aba = FAba;
    FItens = std::make_unique<TItensVenda>(FDados, FPar, *FEstoque);
    FVenda = std::make_unique<TVendaBalcao>(FDados, FPar, *FItens);
    FVenda->aba = FAba;
    FVenda->vendaAtual = atual;
    // The callbacks belong to the FEntrada object just made, so they have to be attached again on
    // each reload.
    FEntrada->PedirNumeroSerie = [this] { return FJanelas.PedirNumeroSerie(); };
    FEntrada->LerPesoBalanca = [this](TEntradaProduto& e) {
        // Without an active scale this returns quietly and the quantity stays as typed.
        // FiscBAL1LePeso throws for readings such as an unstable weight, and the catch below turns
        // those into a message.
        if (!FiscBAL1 || !FiscBAL1->Ativo()) return;
        try {
            FiscBAL1LePeso(FiscBAL1->LerPeso(2000), e);
        } catch (const std::exception& x) {
            erro(QStringLiteral("Erro ao ler peso da balança:\n") + QString::fromUtf8(x.what()));
        }
    };
}

// Prepares the screen for the given tab. False means the terminal is not registered; in that case
// no sale is opened and the scale is not configured.
bool TControleTarnelo::FormShow(TAbaVenda aba)
{
    FAba = aba;
    FDados.tela = QStringLiteral("Tarnelo");
    // Has to come before the lines below: habilitacampos reads FPar, and opening the sale needs
    // the new FVenda.
    RecarregarParametros();
    FTerminal = TParametrosTarnelo::Ler(FDados);
    FPainel[TFuncaoTarnelo::Tef].mostrada = FTerminal.UsaTef();
    FPainel.tempoOciosoVisivel = FTerminal.BLOQUEIO_INATIVIDADE;
    if (!FTerminal.TerminalCadastrado) {
        // The panel is published before the message, so the view already has the new state while
        // the dialog is open.
        mudou();
        mensagem(QStringLiteral("Terminal não cadastrado!"));
        return false;
    }
    // A register terminal follows the user's open register; any other terminal works as pre-sale
    // and never looks for one.
    FDados.TerminalCaixa = FTerminal.EH_CAIXA;
    if (FDados.TerminalCaixa) {
        lerCaixa();
    } else {
        FPainel.titulo = QStringLiteral("PV - Pedido de Venda");
        FPainel.status[0] = QStringLiteral("PRÉ-VENDA");
        FPainel.status[1] = QStringLiteral("Usuário:") + FDados.vUsuario;
        // This call rewrites whole switches, so the register functions must be turned off after
        // it. In the opposite order Importar, Sangria and Suprimento would come back enabled.
        habilitacampos(true);
        for (TFuncaoTarnelo f : {TFuncaoTarnelo::Caixa, TFuncaoTarnelo::Importar, TFuncaoTarnelo::Resumo,
                                 TFuncaoTarnelo::Sangria, TFuncaoTarnelo::Suprimento})
            FPainel[f].habilitada = false;
    }
    // Hold exists only on the counter tab of a register terminal, the same condition
    // btnEsperaClick tests.
    FPainel.esperaVisivel = aba == TAbaVenda::Balcao && FDados.TerminalCaixa;
    mudou();
    try {
        // The counter leaves the choice of sale to VendaExiste; tables and delivery look for an
        // open sale and load it. A failure is shown, and the screen still opens.
        if (aba == TAbaVenda::Balcao)
            FVenda->VendaExiste();
        else
            FVenda->AbrirVenda(FVenda->BuscaVendaAberta());
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
    // Runs after the sale is opened because the sale label it writes comes from FVenda.
    if (FDados.TerminalCaixa) MostraCaixa();
    CarregarItens();
    ConfigurarBalanca();
    // Fills the clock at once instead of leaving it blank until the first tick.
    Timer1Timer();
    return true;
}

// With CAIXA_RAPIDO at "N" both fields can be edited and BLOQUEAR_PRECO is not consulted. With any
// other value, an empty one included, BLOQUEAR_PRECO decides the price and the quantity keeps the
// default of TCamposEditaveis.
TControleTarnelo::TCamposEditaveis TControleTarnelo::CamposEditaveis() const
{
    TCamposEditaveis c;
    if (ehCaixaRapido.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        c.quantidadeSomenteLeitura = false;
        c.precoSomenteLeitura = false;
    } else {
        c.precoSomenteLeitura = FPar.Sim(FPar.BLOQUEAR_PRECO);
    }
    return c;
}

// Finds the signed-in user's open register and sets CaixaAberto, the register and batch numbers in
// FDados and the panel's switches. With several open registers, the one with the lowest CODIGO is
// used.
void TControleTarnelo::lerCaixa()
{
    QVariant codigo, lote;
    QDate abertura;
    try {
        QSqlQuery q =
            FDados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, DATA_ABERTURA, LOTE FROM CONTAS WHERE ID_USUARIO = ? "
                                          "AND SITUACAO = 'A' ORDER BY CODIGO"),
                           {FDados.idUsuario});
        if (q.next()) {
            codigo = q.value(0);
            abertura = q.value(1).toDate();
            lote = q.value(2);
        }
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("caixa"));
    }
    // A failed query leaves codigo invalid, so it is handled like a closed register: selling is
    // blocked until the register can be read.
    CaixaAberto = codigo.isValid() && !codigo.isNull();
    if (!CaixaAberto) {
        // The numbers are zeroed so that later work does not use those of a register read earlier.
        FDados.idCaixa = 0;
        FDados.Lote = 0;
        // The tag goes with the caption of the F2 button: 1 offers opening, 2 offers closing.
        FPainel.tagCaixa = 1;
        FPainel.legendaCaixa = QStringLiteral("F2 | Abrir Caixa");
        habilitacampos(false);
        FPainel.statusCaixa = QStringLiteral("CAIXA FECHADO");
        return;
    }
    FDados.idCaixa = codigo.toInt();
    FDados.Lote = lote.toInt();
    habilitacampos(true);
    FPainel.statusCaixa = QStringLiteral("CAIXA ABERTO");
    FPainel.tagCaixa = 2;
    FPainel.legendaCaixa = QStringLiteral("F2 | Fechar Caixa             ");
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // With TRAVAR_CAIXA_DEONTEM on, a register opened on an earlier day cannot sell. Only the day
    // counts: one opened at 23:50 is locked if this runs at 00:05. A register without an opening
    // date is not locked.
    if (sim(FDados.Empresa(QStringLiteral("TRAVAR_CAIXA_DEONTEM"))) && abertura.isValid() && abertura < hoje) {
        // Must follow habilitacampos(true), which enabled these functions. Caixa is not in the
        // list, so it keeps its state and the cashier can still reach the register.
        FPainel.entradaHabilitada = false;
        for (TFuncaoTarnelo f : {TFuncaoTarnelo::Importar, TFuncaoTarnelo::Suprimento, TFuncaoTarnelo::Sangria,
                                 TFuncaoTarnelo::DelItem, TFuncaoTarnelo::RemoveProduto, TFuncaoTarnelo::CancVenda,
                                 TFuncaoTarnelo::Avancada, TFuncaoTarnelo::Finaliza, TFuncaoTarnelo::Receber})
            FPainel[f].habilitada = false;
        FPainel.statusCaixa = QStringLiteral("CAIXA INDISPONÍVEL");
        mudou();
        mensagem(QStringLiteral("Caixa não à de hoje! Feche o caixa em Aberto e Abra um Novo! "));
    }
}

// Writes the register's heading. It picks the row by the same user, status and order as lerCaixa,
// so the name shown belongs to the register in FDados.idCaixa. FVenda must already exist.
void TControleTarnelo::MostraCaixa()
{
    QString descricao;
    bool achou = false;
    try {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT FIRST 1 DESCRICAO FROM CONTAS WHERE ID_USUARIO = ? AND SITUACAO = 'A' "
                           "ORDER BY CODIGO"),
            {FDados.idUsuario});
        if (q.next()) {
            achou = true;
            descricao = q.value(0).toString().trimmed();
        }
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("conta do caixa"));
    }
    // A failed query ends here too and blanks the heading. status[2], the salesperson, is not
    // touched because AtualizarTotaisTela owns it.
    if (!achou) {
        FPainel.titulo = QStringLiteral(" ");
        FPainel.status[0].clear();
        FPainel.status[1].clear();
        FPainel.status[3].clear();
        FPainel.codigoVenda = QStringLiteral("Código Venda: 000 ");
        FDados.vConta.clear();
        mudou();
        return;
    }
    FPainel.titulo = QStringLiteral(" Tarnelo - Venda de Balcão");
    FPainel.status[0] = QStringLiteral("Conta:") + descricao;
    FPainel.status[1] = QStringLiteral("Usuário:") + FDados.vUsuario;
    FDados.vConta = descricao;
    FPainel.codigoVenda = FVenda->AtualizarLabelVenda();
    mudou();
}

// Sets the function switches for an open or closed register and for the current mode. It starts
// from scratch, so narrower limits, such as those for pre-sale or for yesterday's register, have
// to be applied after it.
void TControleTarnelo::habilitacampos(bool aberto)
{
    const bool desconto = FPar.Sim(FPar.DESCONTO_ITEM_TARNELO);
    const bool resumo = sim(FDados.Empresa(QStringLiteral("EXIBE_RESUMO_CAIXA")));
    // These switches are replaced as a whole. Resumo and Desconto, below, only have their
    // visibility changed, as it also depends on a company setting.
    for (TFuncaoTarnelo f :
         {TFuncaoTarnelo::Avancada, TFuncaoTarnelo::Suprimento, TFuncaoTarnelo::Sangria, TFuncaoTarnelo::Importar,
          TFuncaoTarnelo::BuscaPreco, TFuncaoTarnelo::DelItem, TFuncaoTarnelo::RemoveProduto, TFuncaoTarnelo::CancVenda,
          TFuncaoTarnelo::Finaliza, TFuncaoTarnelo::Receber})
        FPainel[f] = TChaveTarnelo{aberto, true};
    FPainel[TFuncaoTarnelo::Resumo].mostrada = aberto && resumo;
    FPainel[TFuncaoTarnelo::Desconto].mostrada = aberto && desconto;
    FPainel.entradaHabilitada = aberto;
    const QString modo = FDados.FTIpoTarnelo;
    // Counter is whatever is not one of the two named modes, which covers the default text set by
    // FormCreate.
    const bool balcao = modo != QLatin1String("DELIVERY") && modo != QLatin1String("RESTAURANTE");
    const bool mesas = modo == QLatin1String("RESTAURANTE");
    // Comes after the loop above, which has just made these three visible.
    if (!balcao)
        for (TFuncaoTarnelo f : {TFuncaoTarnelo::Importar, TFuncaoTarnelo::Avancada, TFuncaoTarnelo::RemoveProduto})
            FPainel[f].mostrada = false;
    FPainel[TFuncaoTarnelo::ImprimeItem].mostrada = !balcao;
    FPainel[TFuncaoTarnelo::ImprimirPedidos].mostrada = !balcao;
    for (TFuncaoTarnelo f : {TFuncaoTarnelo::TransferirMesa, TFuncaoTarnelo::AtualizaMesa, TFuncaoTarnelo::AbrirMesa})
        FPainel[f].mostrada = mesas;
    mudou();
}

// Refreshes the flags when the options menu opens. menuCaixa matters beyond the menu: DecidirTecla
// reads it for F3, F11 and Del.
void TControleTarnelo::PopupMenu_opcoesPopup()
{
    FPainel.menuMesas = FAba == TAbaVenda::Mesas;
    FPainel.menuCaixa = CaixaAberto;
    mudou();
}

// Changing tabs leaves the current sale: vendaAtual goes to 0, so CarregarItens shows an empty
// list until a sale is opened for the new tab. FTIpoTarnelo follows the tab because habilitacampos
// goes by it.
void TControleTarnelo::pcPrincipalChange(TAbaVenda aba)
{
    FAba = aba;
    FDados.FTIpoTarnelo = TVendaBalcao::ModoTela(aba);
    if (FVenda) {
        FVenda->aba = aba;
        FVenda->vendaAtual = 0;
    }
    if (FEntrada) FEntrada->aba = aba;
    FPainel.esperaVisivel = aba == TAbaVenda::Balcao && FDados.TerminalCaixa;
    mudou();
}

// False keeps the screen open. On a yes, vTarneloFechado is raised only when the company asks for
// an operator login.
bool TControleTarnelo::ConfirmarSaida()
{
    if (!confirmar(QStringLiteral("Tem certeza de que deseja sair?"))) return false;
    if (sim(FDados.Empresa(QStringLiteral("PEDIR_LOGIN_OPERADOR")))) FDados.vTarneloFechado = true;
    return true;
}

// Commits what is pending; a failure does not stop the screen from closing.
void TControleTarnelo::FormClose()
{
    try {
        FDados.Commit();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("fechamento"));
    }
}

// ================================================================================================
// Keys

TTeclaTarnelo TControleTarnelo::DecidirTecla(int tecla, Qt::KeyboardModifiers modificadores,
                                             const TContextoTecla& contexto) const
{
    using A = TAcaoTecla;
    using F = TFuncaoTarnelo;
    // This method only decides: it reads the panel, the tab and the context and returns an action,
    // changing nothing. An empty result leaves the key to the focused field, and Usada takes the
    // key without doing anything.
    const auto indisponivel = [](const char* funcao) {
        return TTeclaTarnelo{A::Indisponivel, QString::fromUtf8(funcao)};
    };
    // A shortcut whose function is hidden or off is still taken, so the key press does not end up
    // in a text field.
    const auto se = [](bool condicao, TTeclaTarnelo t) { return condicao ? t : TTeclaTarnelo{A::Usada, {}}; };
    const auto mostrada = [this](F f) { return FPainel[f].mostrada; };
    const auto ligada = [this](F f) { return FPainel[f].Ligada(); };
    // Other modifier bits are dropped, above all the one Qt sets for the numeric keypad; otherwise
    // Del on the keypad would fail the test for no modifier further down.
    const Qt::KeyboardModifiers m = modificadores & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool mesas = FAba == TAbaVenda::Mesas;
    // The quick return, never in the middle of keying an item.
    if (m == (Qt::ControlModifier | Qt::ShiftModifier) && tecla == Qt::Key_D)
        return se(!contexto.buscaVisivel && !contexto.digitando, {A::DevolucaoRapida, {}});
    // Compared for equality, so Ctrl+Shift+P is not Ctrl+P; it falls through to the modifier test
    // below and is left alone.
    if (m == Qt::ControlModifier) {
        switch (tecla) {
        case Qt::Key_P:
            return {A::ReimprimirPedido, {}};
        case Qt::Key_U:
            // Not filtered here; AlterarPrecoItem itself refuses without a sale object or a
            // selected item.
            return {A::AlterarPreco, {}};
        case Qt::Key_D:
            return se(mostrada(F::Desconto), {A::Desconto, {}});
        case Qt::Key_A:
            return indisponivel("Abrir Gaveta");
        case Qt::Key_R:
            return se(mostrada(F::Receber), {A::Receber, {}});
        case Qt::Key_L:
            return {A::BuscaPreco, {}};
        case Qt::Key_C:
            return {A::Clientes, {}};
        case Qt::Key_I:
            return {A::ReimprimirNFCe, {}};
        case Qt::Key_T:
            return se(mostrada(F::Tef), {A::Tef, {}});
        case Qt::Key_S:
            return se(mostrada(F::ImprimirPedidos), {A::ImprimirPedido, {}});
        case Qt::Key_E:
            return se(FPainel[F::ImprimeItem].habilitada, {A::ImprimirItem, {}});
        case Qt::Key_B:
            // Passed on from whatever tab is showing: btnTransferirMesaClick checks the tab and
            // the switch itself.
            return {A::TransferirMesa, {}};
        case Qt::Key_M:
            return se(mesas && mostrada(F::AtualizaMesa), {A::AtualizaMesas, {}});
        case Qt::Key_N:
            return se(mesas, {A::AbrirMesa, {}});
        default:
            return {};
        }
    }
    if (m != Qt::NoModifier) return {};
    switch (tecla) {
    case Qt::Key_Escape:
        // With the search list open, Esc closes the list first; a second Esc is what leaves the
        // screen.
        return {contexto.buscaVisivel ? A::FecharBusca : A::Sair, {}};
    case Qt::Key_F1:
        return {A::Menu, {}};
    case Qt::Key_F2:
        // Closing goes through the register's summary, not part of this installation yet.
        if (!ligada(F::Caixa)) return {A::Usada, {}};
        return {A::AbrirCaixa, {}};
    case Qt::Key_F3:
        return se(FPainel.menuCaixa, {A::Vendedor, {}});
    case Qt::Key_F4:
        return se(ligada(F::Avancada), {A::Avancada, {}});
    case Qt::Key_F5:
        return se(ligada(F::Importar), {A::Importar, {}});
    case Qt::Key_F6:
        return se(ligada(F::CancVenda), {A::CancelarVenda, {}});
    case Qt::Key_F7:
        return se(ligada(F::Finaliza), {A::Finalizar, {}});
    case Qt::Key_F8:
        return se(ligada(F::Resumo), {A::Resumo, {}});
    case Qt::Key_F9:
        return se(ligada(F::Sangria), {A::Sangria, {}});
    case Qt::Key_F10:
        return se(ligada(F::Suprimento), {A::Suprimento, {}});
    case Qt::Key_F11:
        return se(FPainel.menuCaixa, {A::RemoverProdutos, {}});
    case Qt::Key_F12:
        // F12 has two meanings. On the counter it holds the sale, and btnEsperaClick decides
        // whether this terminal may. On the other tabs it picks a product: on tables only while
        // entry is enabled, on delivery without that test.
        if (FAba == TAbaVenda::Balcao) return {A::Espera, {}};
        return se(!mesas || FPainel.entradaHabilitada, {A::SelecionarProduto, {}});
    case Qt::Key_Delete:
        // In a product field holding text, Del edits it.
        if (!FPainel.menuCaixa || !(contexto.focoNaGrade || contexto.produtoVazio)) return {};
        return {A::ExcluirItem, {}};
    default:
        return {};
    }
}

void TControleTarnelo::PrepararAberturaCaixa()
{
    FDados.tela = QStringLiteral("Tarnelo");
}

// Answers whether a supply or withdrawal may go on. Approval is asked only when EXCLUI_TARNELO is
// on and the user is not a supervisor; a refusal returns false.
bool TControleTarnelo::PrepararSuprimentoSangria(bool sangria)
{
    if (sim(FDados.Empresa(QStringLiteral("EXCLUI_TARNELO"))) && !FDados.eSupervisor) {
        FDados.vAutorizar = false;
        if (!FJanelas.AutorizarSupervisor()) return false;
    }
    // Only a withdrawal commits first. If the commit fails, the withdrawal is still allowed to
    // proceed.
    if (sangria) {
        try {
            FDados.Commit();
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("commit antes da sangria"));
        }
    }
    return true;
}

// Asks up to two questions and returns true only if the cashier accepts them all. A database error
// here is not caught, so it reaches the caller.
bool TControleTarnelo::PrepararFechamentoCaixa()
{
    QStringList espera;
    // A held sale is one with status 'G' on this register whose notes contain the hold text.
    // Firebird's CONTAINING ignores case.
    QSqlQuery q = FDados.Executa(QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE SITUACAO = 'G' AND FK_CAIXA = ? "
                                                "AND OBSERVACOES CONTAINING 'ESPERA Tarnelo' ORDER BY CODIGO"),
                                 {FDados.idCaixa});
    while (q.next()) espera << q.value(0).toString();
    if (!espera.isEmpty()) {
        const QString texto = QStringLiteral("Existem ") + QString::number(espera.size()) +
                              QStringLiteral(" venda(s) em ESPERA neste caixa:\n") + espera.join(QStringLiteral(", ")) +
                              QString::fromUtf8("\n\nElas não entram no fechamento financeiro, mas continuarão\n"
                                                "vinculadas a este caixa e podem ser importadas depois.\n\n"
                                                "Deseja continuar o fechamento mesmo assim?");
        if (!TDialogo::Confirmar(QStringLiteral("Vendas em Espera Pendentes"), texto)) return false;
    }
    if (!TDialogo::Confirmar(QString::fromUtf8("Confirmação"), QStringLiteral("Tem certeza de que deseja Fechar Caixa?")))
        return false;
    // Lowered before the closing starts. ConcluirFechamentoCaixa goes on only if it has been
    // raised again in between, so an abandoned closing changes nothing.
    FDados.vPodeFecharCaixa = false;
    return true;
}

bool TControleTarnelo::ConcluirFechamentoCaixa()
{
    if (!FDados.vPodeFecharCaixa) return false;
    // The summary's closing freed the register; the open sale of the register gives back what it
    // had posted and its register movements.
    try {
        // Zero or less means there is no open sale and nothing to give back.
        const int aberta = FVenda->BuscaVendaAberta();
        if (aberta > 0) {
            FDados.EstornaFinanceiro(aberta);
            TransacaoDados t(FDados.Conexao());
            FDados.Executa(QStringLiteral("DELETE FROM CONTAS_MOVIMENTO WHERE FKVENDA = ?"), {aberta});
            t.Confirma();
        }
    } catch (const std::exception& e) {
        // The register is already closed by now, so a failed reversal is logged and does not stop
        // CaixaAberto from becoming false.
        TLog::Erro(kModulo, QStringLiteral("fechamento do caixa: venda aberta"), QString::fromUtf8(e.what()));
    }
    CaixaAberto = false;
    return true;
}

void TControleTarnelo::Indisponivel(const QString& funcao)
{
    mensagem(funcao + QStringLiteral(": função não disponível nesta versão."));
}

// ================================================================================================
// Items and totals

void TControleTarnelo::CarregarItens()
{
    // Cleared first, so that without a sale (vendaAtual 0) the screen shows an empty list and zero
    // totals instead of the last sale's.
    FPainel.itens.clear();
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    if (venda > 0) {
        try {
            // The LEFT JOIN keeps a sold line whose product row no longer exists; it appears with
            // an empty description.
            QSqlQuery q = FDados.Executa(
                QStringLiteral(
                    "SELECT D.CODIGO, D.ITEM, D.COD_BARRA, P.DESCRICAO, D.QTD, D.PRECO, D.VDESCONTO, "
                    "D.TOTAL, D.ID_PRODUTO FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                    "WHERE D.FKVENDA = ? ORDER BY D.ITEM"),
                {venda});
            while (q.next()) {
                TLinhaItemTela l;
                l.codigo = q.value(0).toInt();
                l.item = q.value(1).toString();
                l.codBarra = q.value(2).toString().trimmed();
                l.descricao = q.value(3).toString().trimmed();
                l.qtd = TEntradaProduto::FormataValor(Currency::fromVariant(q.value(4)), 3);
                l.preco = FormataMoedaTarnelo(Currency::fromVariant(q.value(5)));
                l.desconto = FormataMoedaTarnelo(Currency::fromVariant(q.value(6)));
                l.total = FormataMoedaTarnelo(Currency::fromVariant(q.value(7)));
                l.produto = q.value(8).toInt();
                FPainel.itens << l;
            }
        } catch (const std::exception& e) {
            // Rows read before the failure stay in the list, and the totals are still refreshed
            // below.
            erro(QString::fromUtf8(e.what()));
        }
    }
    AtualizarTotaisTela();
    // Called once items and totals are both up to date, so a listener reads a consistent panel.
    if (ItensMudaram) ItensMudaram();
    mudou();
}

// Puts a customer on the current sale. False means there is no sale or no valid customer number;
// database errors pass to the caller.
bool TControleTarnelo::DefinirClienteDaVenda(int cliente)
{
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    if (venda <= 0 || cliente <= 0) return false;
    // Customer 1 is the final consumer and gets a fixed name without a lookup. Other names are cut
    // to 100 characters. The name is copied into the sale, which is where NomeDaVenda reads it.
    const QString nome = cliente == 1
                             ? QStringLiteral("Consumidor Final")
                             : FDados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente})
                                   .toString()
                                   .trimmed()
                                   .left(100);
    TransacaoDados t(FDados.Conexao());
    FDados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = ?, NOME = ? WHERE CODIGO = ?"),
                   {cliente, nome, venda});
    t.Confirma();
    AtualizarTotaisTela();
    mudou();
    return true;
}

// Rereads the totals, customer and salesperson from the sale's header instead of adding up the
// listed items. Without a sale, or if the read fails, the amounts are zero and the names blank.
void TControleTarnelo::AtualizarTotaisTela()
{
    Currency subtotal, desconto, acrescimo, total;
    QVariant cliente, vendedor;
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    if (venda > 0) {
        try {
            QSqlQuery q =
                FDados.Executa(QStringLiteral("SELECT SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, ID_CLIENTE, FK_VENDEDOR "
                                              "FROM VENDAS_MASTER WHERE CODIGO = ?"),
                               {venda});
            if (q.next()) {
                subtotal = Currency::fromVariant(q.value(0));
                desconto = Currency::fromVariant(q.value(1));
                acrescimo = Currency::fromVariant(q.value(2));
                total = Currency::fromVariant(q.value(3));
                cliente = q.value(4);
                vendedor = q.value(5);
            }
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("totais"));
        }
    }
    // The parts are shown only beside a positive total. With subtotal 10, discount 10 and total 0,
    // all four amounts read "0,00".
    const bool positivo = total > Currency{};
    FPainel.acrescimo = FormataMoedaTarnelo(positivo ? acrescimo : Currency{});
    FPainel.subtotal = FormataMoedaTarnelo(positivo ? subtotal : Currency{});
    FPainel.desconto = FormataMoedaTarnelo(positivo ? desconto : Currency{});
    FPainel.total = FormataMoedaTarnelo(total);
    QString nomeCliente;
    if (cliente.isValid() && !cliente.isNull()) {
        if (cliente.toInt() == 1)
            nomeCliente = QStringLiteral("Consumidor Final");
        else
            nomeCliente = FDados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente})
                              .toString()
                              .trimmed();
    }
    FPainel.cliente = QStringLiteral("Cliente: ") + nomeCliente;
    QString nomeVendedor;
    if (vendedor.isValid() && !vendedor.isNull()) {
        try {
            nomeVendedor = FDados.Valor(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = ?"), {vendedor})
                               .toString()
                               .trimmed();
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("vendedor"));
        }
    }
    FPainel.status[2] = QStringLiteral("Vendedor:") + nomeVendedor;
    if (FVenda) FPainel.codigoVenda = FVenda->AtualizarLabelVenda();
}

// ================================================================================================
// Typing, search and pictures

TControleTarnelo::TDigitacao TControleTarnelo::ProdutoDigitado(TAbaVenda aba, const QString& texto, bool pesquisa)
{
    // Decides what the screen does after a change in the product field. No query runs here: the
    // text is parked for the view to fetch through BuscaPendente when d.agendar is set.
    TDigitacao d;
    // Overwrites what was waiting, so only the latest text is looked up, and notes the tab it was
    // typed in.
    auto agendar = [&](const QString& previa, const QString& busca) {
        FBuscaPendente = {previa, busca};
        FBuscaAba = aba;
        d.agendar = true;
    };
    const int e = texto.indexOf(QLatin1Char('*'));
    if (aba == TAbaVenda::Balcao) {
        // A code or barcode typed shows its picture; a description (after "q*" when given) is
        // searched too.
        if (!pesquisa) return d;
        d.esconderLista = true;
        // An emptied field also cancels the waiting search, which would otherwise bring up results
        // for text that is gone.
        if (texto.trimmed().isEmpty()) {
            d.pararBusca = true;
            return d;
        }
        if (soDigitos(texto.trimmed())) {
            // The second text is empty: a plain code gets its picture but no search by
            // description.
            agendar(texto, QString());
            return d;
        }
        // "2*arroz" has its star at 1, so "arroz" is searched. The picture gets the whole text
        // because FotoProduto removes the quantity itself. After "2*" nothing is left to search
        // and the list stays hidden.
        const QString busca = (e >= 0 ? texto.mid(e + 1) : texto).trimmed();
        d.mostrarLista = !busca.isEmpty();
        agendar(texto, busca);
        return d;
    }
    // Tables and delivery: a quantity only with a star; descriptions searched, codes not.
    d.quantidadeUm = !texto.contains(QLatin1Char('*'));
    d.esconderLista = true;
    if (!pesquisa) return d;
    // Here a star marks a quantity only after at least one character: "3*pizza" searches "pizza",
    // while "*pizza" is kept whole.
    const QString busca = (e >= 1 ? texto.mid(e + 1) : texto).trimmed();
    d.mostrarLista = !texto.trimmed().isEmpty();
    // The first text is empty because these tabs show no picture while typing.
    if (!soDigitos(busca) && !texto.isEmpty()) agendar(QString(), busca);
    return d;
}

// Gives the parked text only to the tab it was typed in, so a search waiting on one tab does not
// run on another. Reading it does not consume it.
std::optional<TControleTarnelo::TBuscaPendente> TControleTarnelo::BuscaPendente(TAbaVenda aba) const
{
    if (FBuscaAba && *FBuscaAba != aba) return std::nullopt;
    return FBuscaPendente;
}

bool TControleTarnelo::PesquisarPorDescricao(const QString& texto)
{
    // Counted before the query, so failed searches are included.
    ++ConsultasBusca;
    try {
        // The leading :: is needed: without it the name would resolve to this method instead of
        // the free function that runs the query.
        FLinhasBusca = ::PesquisarPorDescricao(FDados, FPar.Empresa, texto,
                                               sim(FDados.Empresa(QStringLiteral("PESQUISA_POR_PARTE"))));
    } catch (const std::exception& e) {
        // Drops the rows of the previous search so they are not taken for the answer to this text.
        // False means an error; a search that finds nothing still returns true.
        FLinhasBusca.clear();
        erro(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TControleTarnelo::ExibeEstoqueFiscal() const
{
    return sim(FDados.Empresa(QStringLiteral("EXIBE_ESTOQUE_FISCAL")));
}

// Has three outcomes: no value when pictures are off or the text cannot be looked up, an empty
// QVariant when no product matches or the query fails, and otherwise the stored picture, which may
// be null.
std::optional<QVariant> TControleTarnelo::FotoProduto(const QString& texto)
{
    const QVariant exibir = FDados.Empresa(QStringLiteral("EXIBIR_FOTO_PRODUTO"));
    // A missing or null setting counts as on; a value other than "S" turns pictures off.
    if (exibir.isValid() && !exibir.isNull() && !sim(exibir)) return std::nullopt;
    const int e = texto.indexOf(QLatin1Char('*'));
    const QString t = (e >= 0 ? texto.mid(e + 1) : texto).trimmed();
    if (t.isEmpty() || t.size() > 19) return std::nullopt;
    ++ConsultasPrevia;
    QVariant foto;
    try {
        // Every lookup binds its value.
        const QString base = QStringLiteral("SELECT FIRST 1 FOTO FROM PRODUTO WHERE EMPRESA = ? AND ATIVO = 'S' AND ");
        // Runs one lookup and reports whether a product was found, which is different from whether
        // it has a picture: a product with a null picture ends the search too.
        auto ler = [&](const QString& condicao, const QVariant& v) {
            QSqlQuery q = FDados.Executa(base + condicao, {FPar.Empresa, v});
            if (!q.next()) return false;
            foto = q.value(0);
            return true;
        };
        bool achou = false;
        // Fewer than nine digits surely fit an int. "123" is tried as a code only, "12345" as a
        // code and then as a barcode, and a 13-digit text only as a barcode, since toInt could not
        // hold it.
        if (soDigitos(t) && t.size() < 9) {
            achou = ler(QStringLiteral("CODIGO = ?"), t.toInt());
            if (!achou && t.size() > 3) achou = ler(QStringLiteral("CODBARRA = ?"), t);
        } else {
            achou = ler(QStringLiteral("CODBARRA = ?"), t);
        }
        if (!achou) foto = QVariant();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("foto do produto"));
        foto = QVariant();
    }
    return foto;
}

QString TControleTarnelo::ArquivoFundo()
{
    try {
        return FDados.Valor(QStringLiteral("SELECT FIRST 1 TELA_FUNDO FROM CONFIG")).toString().trimmed();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("fundo da tela"));
    }
    return {};
}

// True only once the new background is committed; a blank name, a refusal or a database error
// returns false and the caller should keep the old picture.
bool TControleTarnelo::Image2DblClick(const QString& arquivo)
{
    if (arquivo.trimmed().isEmpty()) return false;
    // The background is shop-wide: a supervisor approves unless one is signed in. Only the
    // dialog's own answer counts, never a flag left from an earlier approval.
    FDados.vAutorizar = false;
    if (!FDados.eSupervisor && !FJanelas.AutorizarSupervisor()) return false;
    try {
        TransacaoDados t(FDados.Conexao());
        FDados.Executa(QStringLiteral("UPDATE CONFIG SET TELA_FUNDO = ?"), {arquivo});
        t.Confirma();
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// A signed-in supervisor passes without a dialog. For other users the dialog's answer is the
// result, whatever vAutorizar holds.
bool TControleTarnelo::AutorizarCadastroProduto()
{
    FDados.vAutorizar = true;
    return FDados.eSupervisor || FJanelas.AutorizarSupervisor();
}

// ================================================================================================
// Conclusion (F7), hold (F12)

std::optional<TResultadoVenda> TControleTarnelo::PrepararCheckout()
{
    // No value means an exception, already shown. A result with ok false is a refusal whose text
    // has also been shown, so the caller need not repeat either.
    TResultadoVenda r;
    try {
        r = FVenda->PrepararCheckout();
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (!r.ok && !r.mensagem.isEmpty()) mensagem(r.mensagem);
    return r;
}

QString TControleTarnelo::NomeDaVenda(int venda)
{
    return FDados.Valor(QStringLiteral("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda}).toString();
}

bool TControleTarnelo::UsaTabelaPreco() const
{
    return sim(FDados.Empresa(QStringLiteral("TABELA_PRECO")));
}

void TControleTarnelo::CheckoutEncerrado(int vendaEntregue, bool finalizou)
{
    try {
        FVenda->CheckoutEncerrado(vendaEntregue, finalizou);
    } catch (const std::exception& e) {
        erro(QStringLiteral("Erro ao iniciar nova venda: ") + QString::fromUtf8(e.what()));
    }
    // Set even when starting the next sale failed, because the cashier is back on this screen in
    // both cases.
    FDados.tela = QStringLiteral("Tarnelo");
}

// No value means that hold does not apply on this tab or terminal; otherwise the result says
// whether the sale was held.
std::optional<bool> TControleTarnelo::btnEsperaClick()
{
    if (FAba != TAbaVenda::Balcao || !FDados.TerminalCaixa) return std::nullopt;
    TResultadoVenda r;
    try {
        // FVenda calls back for the identification, offering a proposed text that the cashier can
        // change.
        r = FVenda->btnEsperaClick([](const QString& proposta) {
            return ServicoDialogo::Atual().PedirTexto(
                QStringLiteral("ESPERA"), QStringLiteral("Informe uma identificação para localizar no F5 Importar:"),
                proposta, {}, {});
        });
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
    if (!r.mensagem.isEmpty()) {
        if (r.ok)
            mensagem(r.mensagem);
        else
            erro(r.mensagem);
    }
    return r.ok;
}

// ================================================================================================
// Cancellation (F6), deletion (Del, F11), item changes (Ctrl+D, Ctrl+U)

bool TControleTarnelo::autorizarGuardado(int& supervisor, bool supervisorPresente)
{
    // Cleared first so that the id of an earlier approval cannot end up in this operation's audit.
    FDados.idSupervisorAutorizou = 0;
    // The id handed back is the user's own when a supervisor is signed in, 0 when the setting asks
    // for no approval, and otherwise that of the supervisor who answered the dialog, read after it
    // closes.
    supervisor = FDados.eSupervisor ? FDados.idUsuario : 0;
    if (!FPar.Sim(FPar.EXCLUI_TARNELO) || FDados.eSupervisor) return true;
    FDados.vAutorizar = supervisorPresente;
    // Only the dialog's own answer authorises: a flag left over from an earlier approval does not.
    if (!FJanelas.AutorizarSupervisor()) return false;
    supervisor = FDados.idSupervisorAutorizou;
    return true;
}

// The import asks for approval through this callback when it needs one. The callback captures this
// controller, so the import object must not outlive it.
std::unique_ptr<TImportacaoVenda> TControleTarnelo::CriarImportacao()
{
    return std::make_unique<TImportacaoVenda>(FDados, FPar, *FItens, *FVenda, [this] {
        FDados.idSupervisorAutorizou = 0;
        FDados.vAutorizar = false;
        // Only the dialog's own answer authorises.
        if (!FJanelas.AutorizarSupervisor()) return TAutorizacao{};
        return TAutorizacao{true, FDados.idSupervisorAutorizou};
    });
}

void TControleTarnelo::ImportacaoEncerrada()
{
    if (FVenda) FPainel.codigoVenda = FVenda->AtualizarLabelVenda();
    CarregarItens();
}

// Nada means nothing was attempted: switch off, no sale, a linked return, or the cashier said no.
// Recusado means approval or reason was not given, or the cancellation failed. Checks that need no
// answer come before the questions.
TFimCancelamento TControleTarnelo::btnCancVendaClick()
{
    if (!FPainel[TFuncaoTarnelo::CancVenda].Ligada() || !FVenda) return TFimCancelamento::Nada;
    const int venda = FVenda->vendaAtual;
    if (venda < 1) return TFimCancelamento::Nada;
    if (FDados.VendaTemDevolucaoAtiva(venda)) {
        mensagem(QStringLiteral("Esta venda possui DEVOLUCAO vinculada (aberta ou finalizada).\n"
                                "Estorne/cancele a devolucao antes de cancelar a venda (tela Devolucao de Venda)."));
        return TFimCancelamento::Nada;
    }
    // The notice about the sale's NFC-e is appended to the question, so the cashier sees it before
    // deciding.
    const QString aviso = FVenda->VerificaNFCeVenda();
    const QString pergunta = FAba == TAbaVenda::Mesas      ? QStringLiteral("Deseja Cancelar Mesa?")
                             : FAba == TAbaVenda::Delivery ? QStringLiteral("Deseja Cancelar Pedido?")
                                                           : QStringLiteral("Deseja Cancelar Venda?");
    if (!confirmar(pergunta + QLatin1Char('\n') + aviso)) {
        // After a no, the current sale is checked again and the list reloaded, so the screen
        // matches the database.
        FVenda->VendaExiste();
        CarregarItens();
        return TFimCancelamento::Nada;
    }
    int supervisor = 0;
    if (!autorizarGuardado(supervisor, true)) return TFimCancelamento::Recusado;
    const std::optional<QString> motivo = FJanelas.PerguntarMotivo(
        QStringLiteral("Cancelamento de Cupom"), QStringLiteral("Informe o motivo do cancelamento desta venda:"));
    if (!motivo) return TFimCancelamento::Recusado;
    TAuditoriaTarnelo& aud = AuditoriaTarnelo();
    // Copied beforehand because the callback using it runs inside CancelarVenda; the audit then
    // carries the batch in force when the cashier confirmed.
    const int lote = FDados.Lote;
    const TAutorizacao autorizacao{true, supervisor};
    TResultadoVenda r;
    try {
        // Approval was settled above, so the second argument only hands it over. The last two are
        // audit hooks, one that switches item capture on and one that switches it off.
        r = FVenda->CancelarVenda(
            *motivo, [autorizacao] { return autorizacao; },
            [&aud, lote](const TResumoCancelamento& c) {
                // The event header comes first because its number ties the captured item rows to
                // it.
                const int cab = aud.NovoEvento(QStringLiteral("CANCELA_CUPOM"), c.venda, c.operador, c.supervisor, lote,
                                               c.itens, c.subtotal, c.desconto, c.total, {}, {}, c.motivo, {}, {});
                aud.AtivarCapturaItens(cab, c.operador, c.supervisor, QStringLiteral("CANCELA_CUPOM"), c.motivo);
            },
            [&aud] { aud.DesativarCapturaItens(); });
    } catch (const std::exception& e) {
        // An exception joins the ordinary refusal path below, so there is one place that shows the
        // text and reloads the items.
        r.mensagem = QString::fromUtf8(e.what());
    }
    if (!r.ok) {
        if (!r.mensagem.isEmpty()) erro(r.mensagem);
        CarregarItens();
        return TFimCancelamento::Recusado;
    }
    return TFimCancelamento::Cancelado;
}

// Deletes one item and records who did it, who approved it and why. Errors are shown here and not
// passed on, so callers simply reload the list.
void TControleTarnelo::excluirItemAuditado(int item, const QString& motivo, int supervisor)
{
    TAuditoriaTarnelo& aud = AuditoriaTarnelo();
    const int operador = FDados.idUsuario;
    try {
        // Read before the deletion, since the audit header needs the line's sale and total and the
        // row will be gone afterwards.
        const TLinhaVenda l = FItens->Linha(item);
        // The header, the deletion and its captured item row are one unit of work.
        TransacaoDados t(FDados.Conexao());
        const int cab = aud.NovoEvento(QStringLiteral("EXCLUI_ITEM"), l.FKVENDA, operador, supervisor, FDados.Lote, 1,
                                       l.TOTAL, {}, l.TOTAL, {}, {}, motivo, {}, {});
        // The hooks confine item capture to this deletion, so other deletions are not recorded
        // under this event.
        TGanchoExclusao g;
        g.antes = [&] { aud.AtivarCapturaItens(cab, operador, supervisor, QStringLiteral("EXCLUI_ITEM"), motivo); };
        g.depois = [&] { aud.DesativarCapturaItens(); };
        FItens->ExcluirItem(item, g);
        t.Confirma();
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
}

// False means the function is not available; true means the request was dealt with, even if the
// cashier backed out or no item was selected.
bool TControleTarnelo::btnDelItemClick(int item)
{
    if (!FPainel[TFuncaoTarnelo::DelItem].Ligada() || !FVenda) return false;
    if (item < 1 || !confirmar(QStringLiteral("Deseja Excluir Item?"))) return true;
    int supervisor = 0;
    if (!autorizarGuardado(supervisor, false)) return true;
    const std::optional<QString> motivo = FJanelas.PerguntarMotivo(
        QStringLiteral("Exclusao de Item"), QStringLiteral("Informe o motivo da exclusao deste item:"));
    if (!motivo) return true;
    excluirItemAuditado(item, *motivo, supervisor);
    CarregarItens();
    return true;
}

bool TControleTarnelo::btnRemoveProdutoClick(int itensNaGrade)
{
    if (!FPainel[TFuncaoTarnelo::RemoveProduto].Ligada() || !FVenda) return false;
    if (itensNaGrade == 0) {
        TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Não exite item para remover."));
        return false;
    }
    // One line per barcode passed, each with the same guard, reason and audit as the deletion by Del.
    FJanelas.RemoverProdutos([this](const QString& codigo) { return RemoverPorCodigo(codigo); });
    // Brings the screen up to date once the window closes, however many items were removed in it.
    CarregarItens();
    return true;
}

TRemocaoItem TControleTarnelo::RemoverPorCodigo(const QString& codigo)
{
    const QVariant item =
        FDados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = ? AND COD_BARRA = ? "
                                    "ORDER BY ITEM"),
                     {FVenda->vendaAtual, codigo});
    if (!item.isValid() || item.isNull()) return TRemocaoItem::NaoEncontrado;
    int supervisor = 0;
    // Approval and reason are asked again for each barcode, so each removal has its own supervisor
    // and reason in the audit.
    if (!autorizarGuardado(supervisor, false)) return TRemocaoItem::Recusado;
    const std::optional<QString> motivo = FJanelas.PerguntarMotivo(
        QStringLiteral("Exclusao de Item"), QStringLiteral("Informe o motivo da exclusao deste item:"));
    if (!motivo) return TRemocaoItem::Recusado;
    excluirItemAuditado(item.toInt(), *motivo, supervisor);
    CarregarItens();
    return TRemocaoItem::Removido;
}

bool TControleTarnelo::btnTransferirMesaClick()
{
    if (FAba != TAbaVenda::Mesas || !FPainel[TFuncaoTarnelo::TransferirMesa].mostrada || !FVenda) return false;
    TTransfereMesa transfere(FDados);
    // Remembered because the transfer may start a sale for the destination and then not go
    // through.
    const int mesaAntes = FVenda->mesaAtual;
    const int vendaAntes = FVenda->vendaAtual;
    // The destination's new sale is started inside the transfer's unit of work.
    transfere.NovaVendaDestino = [this, mesaAntes](int destino) {
        // mesaAtual points to the destination only while inserevenda runs. It goes back at once
        // because the screen stays on the original table until the move is reported.
        FVenda->mesaAtual = destino;
        const int codigo = FVenda->inserevenda();
        FVenda->mesaAtual = mesaAntes;
        return codigo;
    };
    bool moveu = false;
    FJanelas.TransferirMesa(transfere, [&](int destino, int venda) {
        // Runs when the transfer reports a move: the screen follows the items to the destination
        // table, in FVenda and FItens alike, and opens the sale there.
        moveu = true;
        FVenda->mesaAtual = destino;
        FItens->mesaAtual = destino;
        FVenda->AbrirVenda(venda);
        if (CalcTotalMesa) CalcTotalMesa(venda);
    });
    // Starting the destination's sale can change vendaAtual. Without a move, the sale that was on
    // screen is opened again.
    if (!moveu && FVenda->vendaAtual != vendaAntes) FVenda->AbrirVenda(vendaAntes);
    CarregarItens();
    return true;
}

bool TControleTarnelo::btnDescontoClick(int item, const QString& produto)
{
    if (!FPainel[TFuncaoTarnelo::Desconto].mostrada || !FVenda || item < 1) return false;
    // A discount needs a supervisor whatever EXCLUI_TARNELO says, unlike the deletions. A
    // signed-in supervisor approves with their own id.
    TAutorizacao a{true, FDados.eSupervisor ? FDados.idUsuario : 0};
    if (!FDados.eSupervisor) {
        FDados.vAutorizar = false;
        if (!FJanelas.AutorizarSupervisor()) return false;
        a.supervisor = FDados.idSupervisorAutorizou;
    }
    const TLinhaVenda linha = FItens->Linha(item);
    const Currency d = FJanelas.PedirDesconto(produto, linha.PRECO);
    // Zero or a negative amount means no discount was given: the item stays as it is and the
    // request counts as dealt with.
    if (d <= Currency{}) return true;
    QString msg;
    // A refusal's text comes back in msg, shown below; without one nothing was asked of the cashier.
    (void)FItens->DescontoItem(
        item, d, [a] { return a; }, msg);
    if (!msg.isEmpty()) mensagem(msg);
    CarregarItens();
    return true;
}

// Unlike the discount, approval and the new price are asked through callbacks, so FItens decides
// when each question comes and supplies the reference price.
bool TControleTarnelo::AlterarPrecoItem(int item, const QString& produto)
{
    if (!FVenda || item < 1) return false;
    QString msg;
    // A refusal's text comes back in msg, shown below; without one nothing was asked of the cashier.
    (void)FItens->AlterarPrecoItem(
        item,
        [this] {
            FDados.vAutorizar = false;
            if (!FJanelas.AutorizarSupervisor()) return TAutorizacao{};
            return TAutorizacao{true, FDados.idSupervisorAutorizou};
        },
        [this, &produto](Currency referencia) { return FJanelas.PedirPreco(produto, referencia); }, msg);
    if (!msg.isEmpty()) mensagem(msg);
    CarregarItens();
    return true;
}

bool TControleTarnelo::btnVendedorClick()
{
    if (!FPainel[TFuncaoTarnelo::Vendedor].mostrada) return false;
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    TVendedorVenda atual;
    // Reads the present salesperson so the dialog can start from it. Without a sale, or with none
    // assigned, the code is 0.
    if (venda > 0) {
        QSqlQuery q =
            FDados.Executa(QStringLiteral("SELECT V.FK_VENDEDOR, D.NOME FROM VENDAS_MASTER V LEFT JOIN VENDEDORES D "
                                          "ON D.CODIGO = V.FK_VENDEDOR WHERE V.CODIGO = ?"),
                           {venda});
        if (q.next()) {
            atual.codigo = q.value(0).toInt();
            atual.nome = q.value(1).toString().trimmed();
        }
    }
    const TVendedorVenda escolhido = FJanelas.EscolherVendedor(atual);
    // The choice is stored only for an existing sale with the register open; otherwise it reaches
    // just the panel.
    if (venda > 0 && CaixaAberto) {
        try {
            TransacaoDados t(FDados.Conexao());
            FDados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET FK_VENDEDOR = ? WHERE CODIGO = ?"),
                           {escolhido.codigo, venda});
            t.Confirma();
        } catch (const std::exception& e) {
            erro(QString::fromUtf8(e.what()));
        }
    }
    FPainel.status[2] = QStringLiteral("Vendedor:") + escolhido.nome;
    mudou();
    return true;
}

// A missing or null setting reads as 0, which means off.
bool TControleTarnelo::SuperTefAtivo() const
{
    return FDados.Empresa(QStringLiteral("SUPER_TEF_ATIVO")).toInt() == 1;
}

// False tells the screen to open the SuperTEF transactions. True means the request ended here,
// including the case where an error was shown.
bool TControleTarnelo::btnTefClick()
{
    // With SuperTEF the screen opens the SuperTEF transactions instead (TFrmTarnelo::btnTefClick).
    if (SuperTefAtivo()) return false;
    // The program's TEF form, started with the screen; made here when the start did not make it
    // (the form itself tells the operator when TEF is not initialised).
    try {
        TTefInicio::CriarSeFaltar()->Administrativo();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("TEF"), QString::fromUtf8(e.what()));
    }
    return true;
}

// ================================================================================================
// Clock, idle time, scale, messages

void TControleTarnelo::Timer1Timer()
{
    // One reading of the clock feeds both texts, so they cannot disagree; the status bar shows
    // seconds, the other stops at minutes.
    const QDateTime t = TAmbiente::Atual().Agora();
    FPainel.status[3] = QStringLiteral("Data/Hora :") + t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    FPainel.dataHora = QStringLiteral("Data/Hora: ") + t.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    mudou();
}

// Updates the idle counter and returns true when the screen should be locked; the caller does the
// locking. With 5 minutes set the limit is 300 seconds: 299 is false, 300 is true. With no minutes
// set the limit is 0, and BLOQUEIO_INATIVIDADE alone decides.
bool TControleTarnelo::TimerOciosoTimer()
{
    const int segundos = FOciosidade.Segundos();
    FPainel.tempoOcioso = QStringLiteral("Tempo inativo :  %1 segundos").arg(segundos);
    mudou();
    const int limite = FDados.Empresa(QStringLiteral("MINUTOS_INATIVIDADE_TARNELO")).toInt() * 60;
    return segundos >= limite && sim(FDados.Empresa(QStringLiteral("BLOQUEIO_INATIVIDADE")));
}

// Sets up the scale on each FormShow if this terminal reads weights. Missing settings are thrown
// as exceptions so that they and driver errors end in the same dialog, and selling goes on without
// the scale.
void TControleTarnelo::ConfigurarBalanca()
{
    if (!FTerminal.LER_PESO) return;
    try {
        // Switched off first, because the scale may still be active with the settings of an
        // earlier showing.
        if (FiscBAL1 && FiscBAL1->Ativo()) FiscBAL1->Desativar();
        if (FTerminal.BALANCA_PORTA.isEmpty())
            throw EFiscException(QStringLiteral("A porta da balança não foi configurada."));
        if (!FTerminal.BALANCA_MARCA.isValid() || FTerminal.BALANCA_MARCA.isNull())
            throw EFiscException(QStringLiteral("Modelo da balança não configurado."));
        // The driver is created once and reused; only its settings are applied again, before it is
        // activated.
        if (!FiscBAL1) FiscBAL1 = CriarBalanca();
        if (!FiscBAL1)
            throw EFiscException(QStringLiteral("Nenhum driver de balança está disponível nesta instalação."));
        FiscBAL1->Configurar(FTerminal.Balanca);
        FiscBAL1->Ativar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"),
                       QStringLiteral("Erro ao configurar a balança:\n") + QString::fromUtf8(e.what()));
    }
}

// Turns a scale reading into the quantity text, or throws with the text for the cashier. The
// LerPesoBalanca callback catches it, so another caller has to do the same.
void TControleTarnelo::FiscBAL1LePeso(double peso, TEntradaProduto& entrada)
{
    // 1.2349 times 1000 is 1234.9, cut to 1234 and stored as raw 12340, which shows as 1,234. The
    // tiny amount added before the cut protects a weight such as 1.001, whose product can fall
    // just below 1001 in floating point and would lose a thousandth.
    if (peso > 0) {
        // Weights are cut, not rounded, to three places.
        const Currency w = Currency::fromRaw(static_cast<int64_t>(std::floor(peso * 1000.0 + 1e-7)) * 10);
        entrada.quantidade = TEntradaProduto::FormataValor(w, 3);
        return;
    }
    // Without a positive weight, the last reading carries a status code instead. With no scale
    // object the code is 0, which is reported as a timeout.
    const int codigo = FiscBAL1 ? static_cast<int>(std::trunc(FiscBAL1->UltimaLeitura())) : 0;
    switch (codigo) {
    case -10:
        throw EFiscException(QStringLiteral("Sobrepeso !"));
    case -2:
        throw EFiscException(QStringLiteral("Peso Negativo !"));
    case -1:
        throw EFiscException(QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura"));
    case 0:
        throw EFiscException(QStringLiteral("TimeOut !\r\nColoque o produto sobre a Balança!"));
    // Other codes raise no message and leave the quantity as it was.
    default:
        break;
    }
}

void TControleTarnelo::mensagem(const QString& texto)
{
    TDialogo::Mensagem(texto);
}

void TControleTarnelo::erro(const QString& texto)
{
    TDialogo::Erro(TDialogo::TituloAplicacao(), texto);
}

// True only if the cashier accepts; callers treat everything else as a no.
bool TControleTarnelo::confirmar(const QString& texto)
{
    return TDialogo::Confirmar(QStringLiteral("Confirmação"), texto);
}

/*
 * Runs card operations through a replaceable provider driver and keeps the successful responses
 * stored so that their transactions can be confirmed or undone later. A payment or administrative
 * call is logged, refused inside another operation, tied to a sale identifier and passed to the
 * driver under ChamarOperacao. The driver side turns the answer into the component's last
 * response, stores it, may confirm it at once and raises the events. That last response is shared
 * state: the methods for pending transactions act on whatever it holds. Inicializar must precede
 * payments, cancellations and confirmations, and may settle what the work folder still holds.
 */
#include "payments/tef/TefNucleo.h"

#include "common/base/Falhas.h"
#include "common/cripto/FiscSegredo.h"
#include "common/base/FiscTexto.h"
#include "payments/tef/TefExcecoes.h"
#include "common/base/Ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// N is deduced from the table itself, so a value outside it is written as its number instead of
// reading past the end.
template <size_t N>
QString Nome(const char* const (&nomes)[N], int v)
{
    return v >= 0 && size_t(v) < N ? QString::fromLatin1(nomes[v]) : QString::number(v);
}

// An empty path stays empty, because an empty work folder means the default one and "/" would mean
// the root.
QString Barra(const QString& p)
{
    return p.isEmpty() || p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
}

QString PastaDoPrograma()
{
    return Barra(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
}

// The key of the provider password in memory: made once per run, never stored.
const QByteArray& ChaveMemoria()
{
    static const QByteArray k = FiscSegredo::Aleatorio(32);
    return k;
}

// Clears the operation in progress when the call ends, also by an exception.
struct FimDaChamada
{
    TFiscTEFAPIComumClass* driver;
    bool ativo = true;
    ~FimDaChamada()
    {
        // An exception leaving a destructor ends the program, above all while another one is
        // already unwinding, so a failure here is only noted.
        if (ativo) {
            try {
                driver->FinalizarChamadaAPI();
            } catch (...) {
                // The exception of the operation itself goes on to the caller.
                IgnorarFalha(QStringLiteral("TEF"), QStringLiteral("fim da chamada ao provedor"));
            }
        }
    }
};
} // namespace

// The enum's value is the index into the table, here and in the overloads below: a name must stand
// at the position of its value, and a value inserted in the enum needs its name at the same place.
QString NomeValor(TFiscTEFModalidadePagamento v)
{
    static const char* const n[] = {"tefmpNaoDefinido", "tefmpCartao", "tefmpDinheiro", "tefmpCheque",
                                    "tefmpCarteiraVirtual"};
    return Nome(n, v);
}
QString NomeValor(TFiscTEFTipoCartao v)
{
    static const char* const n[] = {"teftcNaoDefinido", "teftcCredito",      "teftcDebito", "teftcVoucher",
                                    "teftcFrota",       "teftcPrivateLabel", "teftcOutros"};
    return Nome(n, v);
}
QString NomeValor(TFiscTEFModalidadeFinanciamento v)
{
    static const char* const n[] = {"tefmfNaoDefinido",      "tefmfAVista",
                                    "tefmfParceladoEmissor", "tefmfParceladoEstabelecimento",
                                    "tefmfPredatado",        "tefmfCreditoEmissor"};
    return Nome(n, v);
}
QString NomeValor(TFiscTEFStatusTransacao v)
{
    static const char* const n[] = {"tefstsSucessoAutomatico", "tefstsSucessoManual", "tefstsErroImpressao",
                                    "tefstsErroDispesador",    "tefstsErroEnergia",   "tefstsErroDiverso"};
    return Nome(n, v);
}
QString NomeValor(TFiscTEFOperacao v)
{
    static const char* const n[] = {"tefopNenhuma",          "tefopPagamento",     "tefopAdministrativo",
                                    "tefopTesteComunicacao", "tefopVersao",        "tefopFechamento",
                                    "tefopCancelamento",     "tefopReimpressao",   "tefopPrePago",
                                    "tefopPreAutorizacao",   "tefopConsultaSaldo", "tefopConsultaCheque",
                                    "tefopPagamentoConta",   "tefopRelatResumido", "tefopRelatSintetico",
                                    "tefopRelatDetalhado",   "tefopCargaTabelas",  "tefopManutencao"};
    return Nome(n, v);
}
QString NomeValor(TFiscTEFTratamentoTransacaoPendente v)
{
    static const char* const n[] = {"tefpenConfirmar", "tefpenEstornar", "tefpenPerguntar"};
    return Nome(n, v);
}
QString NomeValor(TFiscTEFTratamentoTransacaoInicializacao v)
{
    static const char* const n[] = {"tefopiNenhum", "tefopiProcessarPendentes", "tefopiCancelarOuEstornar"};
    return Nome(n, v);
}

QString FormatarValorTEF(Currency valor)
{
    // raw() counts ten-thousandths, so dividing the rounded value by 100 gives whole cents.
    const qint64 centavos = valor.roundCents().raw() / 100;
    const qint64 abs = centavos < 0 ? -centavos : centavos;
    QString inteiro = QString::number(abs / 100);
    // Dots go in from the right, so an insertion doesn't shift the places still to come: "1234567"
    // becomes "1234.567", then "1.234.567".
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    // The sign is written apart because the whole part can lose it: -5 cents has 0 as its whole
    // part and must give "-0,05".
    return (centavos < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') +
           QString::number(abs % 100).rightJustified(2, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------

QString TFiscTEFAPIDadosTerminal::Senha() const
{
    if (FSenhaCifrada.isEmpty()) return {};
    QByteArray claro;
    // A text that can't be deciphered reads as empty, the same as no password set.
    if (!FiscSegredo::DecifrarComChave(FSenhaCifrada, ChaveMemoria(), claro)) return {};
    return QString::fromUtf8(claro);
}

// An empty password is kept as no ciphertext at all, which is what Senha tests first. The key
// lives only for this run, so the stored bytes mean nothing to another one.
void TFiscTEFAPIDadosTerminal::SetSenha(const QString& v)
{
    FSenhaCifrada = v.isEmpty() ? QByteArray() : FiscSegredo::CifrarComChave(v.toUtf8(), ChaveMemoria());
}

// ---------------------------------------------------------------------------------------------
// Driver base

TFiscTEFAPIComumClass::TFiscTEFAPIComumClass(TFiscTEFAPIComum* componente)
    : FComponente(componente), FTEFRespClass(ClasseResposta<TFiscTEFResp>())
{
    // The other methods use the component without testing it, so a driver can't be built without
    // one.
    if (!componente)
        throw EFiscTEFAPIErro(QStringLiteral("O componente TFiscTEFAPIComumClass, deve ser filho de TFiscTEFAPIComum"));
}

void TFiscTEFAPIComumClass::InicializarChamadaAPI(TFiscTEFAPIMetodo metodo)
{
    // While this is set EmTransacao is true and new operations are refused; AtualizarHeader also
    // reads it to choose the header of the response.
    FOperacaoEmAndamento = metodo;
}

void TFiscTEFAPIComumClass::FinalizarChamadaAPI()
{
    FOperacaoEmAndamento = tefmtdNenhuma;
}

// The base driver has no provider answer to read. It clears the last response and marks it as
// failed with an explanatory text, so ProcessarRespostaOperacaoTEF stores and confirms nothing but
// still raises its event.
void TFiscTEFAPIComumClass::InterpretarRespostaAPI()
{
    TFiscTEFResp* r = FComponente->UltimaRespostaTEF();
    r->Clear();
    r->TextoEspecialOperador =
        QStringLiteral("%1.InterpretarDadosDaTransacao não implementado.").arg(FComponente->NomeClasse());
    r->Sucesso = false;
}

void TFiscTEFAPIComumClass::CarregarRespostasPendentes(TFiscTEFAPIRespostas& respostas)
{
    respostas.CarregarRespostasDoDiretorioTrabalho();
}

void TFiscTEFAPIComumClass::AtualizarHeader()
{
    TFiscTEFResp* r = FComponente->UltimaRespostaTEF();
    // The header later decides how a stored response is settled:
    // CancelarOuEstornarTransacoesDiretorioTrabalho undoes or cancels a "CRT" and confirms a
    // pending one of another kind. This must therefore run while the operation is still marked as
    // in progress; after FinalizarChamadaAPI a payment would be labelled "ADM".
    switch (FOperacaoEmAndamento) {
    case tefmtdPagamento:
        r->AtualizarHeader(QStringLiteral("CRT"));
        break;
    case tefmtdCancelamento:
        r->AtualizarHeader(QStringLiteral("CNC"));
        break;
    default:
        r->AtualizarHeader(QStringLiteral("ADM"));
        break;
    }
    // Every stored transaction names the sale it belongs to.
    if (r->DocumentoVinculado.trimmed().isEmpty())
        r->AtualizarDocumentoVinculado(FComponente->RespostasTEF()->IdentificadorTransacao());
    // A response that already has a file is written again, so that the file carries the header and
    // the sale set above.
    if (!r->ArqBackup().isEmpty()) r->Conteudo().GravarArquivo(r->ArqBackup(), true);
}

// Turns the provider's answer into a stored transaction. The order matters: the header needs the
// interpreted data, the store must hold the response before the confirmation looks it up there,
// and the event comes last so that its handler sees the final state. The event is raised for a
// failed operation too.
void TFiscTEFAPIComumClass::ProcessarRespostaOperacaoTEF()
{
    InterpretarRespostaAPI();
    AtualizarHeader();
    TFiscTEFResp* r = FComponente->UltimaRespostaTEF();
    if (r->Sucesso) {
        TFiscTEFAPIRespostas* store = FComponente->RespostasTEF();
        const int antes = store->Count();
        store->AdicionarRespostaTEF(*r);
        // The count tells whether the store really took the response; one that added nothing is
        // not confirmed here. Confirmation also needs the component's automatic setting and a
        // response that asks for it.
        if (store->Count() > antes && FComponente->ConfirmarTransacaoAutomaticamente && r->Confirmar)
            FComponente->FinalizarTransacao(tefstsSucessoAutomatico);
    }
    FComponente->GravarLog(QStringLiteral("  QuandoFinalizarOperacao"));
    if (FComponente->QuandoFinalizarOperacao) FComponente->QuandoFinalizarOperacao(r);
}

void TFiscTEFAPIComumClass::Inicializar()
{
    // If authentication raises, the flag stays false and the component goes on refusing
    // operations.
    Autenticar();
    FInicializado = true;
}

void TFiscTEFAPIComumClass::DesInicializar()
{
    FInicializado = false;
}

// The operations of the base driver return false without contacting anything, while its methods
// that settle or abort a transaction raise: ending a transaction must not seem done when nothing
// was sent.
bool TFiscTEFAPIComumClass::EfetuarPagamento(Currency, TFiscTEFModalidadePagamento, const TFiscTEFTiposCartao&,
                                             TFiscTEFModalidadeFinanciamento, quint8, const QDateTime&, const QString&)
{
    return false;
}

bool TFiscTEFAPIComumClass::EfetuarAdministrativa(TFiscTEFOperacao)
{
    return false;
}

bool TFiscTEFAPIComumClass::EfetuarAdministrativa(const QString&)
{
    return false;
}

bool TFiscTEFAPIComumClass::CancelarTransacao(const QString&, const QString&, const QDateTime&, double, const QString&,
                                              const QString&)
{
    return false;
}

void TFiscTEFAPIComumClass::FinalizarTransacao(const QString&, const QString&, const QString&, TFiscTEFStatusTransacao)
{
    ErroAbstract(QStringLiteral("FecharOperacao"));
}

void TFiscTEFAPIComumClass::ResolverTransacaoPendente(TFiscTEFStatusTransacao)
{
    ErroAbstract(QStringLiteral("ResolverOperacaoPendente"));
}

void TFiscTEFAPIComumClass::AbortarTransacaoEmAndamento()
{
    ErroAbstract(QStringLiteral("AbortarTransacaoEmAndamento"));
}

void TFiscTEFAPIComumClass::ErroAbstract(const QString& operacao)
{
    // DoException writes the message to the log before raising it, so the missing method can be
    // found there with the driver's class name.
    FComponente->DoException(
        QStringLiteral("Método: %1 \r\nnão implementado para o TEF: %2").arg(operacao, NomeClasse()));
}

// For drivers that can't work without a sale: an identifier of blanks only counts as empty and
// raises.
void TFiscTEFAPIComumClass::VerificarIdentificadorVendaInformado()
{
    if (FComponente->RespostasTEF()->IdentificadorTransacao().trimmed().isEmpty())
        FComponente->DoException(QStringLiteral("IdentificadorVenda não pode ser vazio"));
}

// ---------------------------------------------------------------------------------------------
// Component

TFiscTEFAPIComum::TFiscTEFAPIComum()
{
    // The driver comes first because RecriarRespostas asks it for the response class. With this
    // base driver in place FTEF is valid from construction on, even before a provider is chosen.
    FTEF = std::make_unique<TFiscTEFAPIComumClass>(this);
    RecriarRespostas();
}

TFiscTEFAPIComum::~TFiscTEFAPIComum() = default;

// The store takes its folder and flags when it is built, so a change of any of them needs a new
// one. The new store starts empty and the last response is replaced as well; pointers obtained
// earlier from either are no longer valid.
void TFiscTEFAPIComum::RecriarRespostas()
{
    FRespostasTEF = std::make_unique<TFiscTEFAPIRespostas>(FTEF->TEFRespClass(), FDiretorioTrabalho, FGravarRespostas,
                                                           FLimparNovoIdentificador);
    // TEFRespClass returns a function that makes responses, and the second pair of parentheses
    // calls it.
    FUltimaRespostaTEF = FTEF->TEFRespClass()();
}

// Replaces the provider driver, destroying the previous one. The last response starts blank in the
// new driver's class, so data still needed from it must be read before the call.
void TFiscTEFAPIComum::TrocarDriver(std::unique_ptr<TFiscTEFAPIComumClass> driver)
{
    FTEF = std::move(driver);
    FUltimaRespostaTEF = FTEF->TEFRespClass()();
    // The store keeps its responses; later ones are made of the new driver's class.
    auto novo = std::make_unique<TFiscTEFAPIRespostas>(FTEF->TEFRespClass(), FDiretorioTrabalho, FGravarRespostas,
                                                       FLimparNovoIdentificador);
    // Assign has to come before the move, which destroys the store it reads from.
    novo->Assign(*FRespostasTEF);
    FRespostasTEF = std::move(novo);
}

bool TFiscTEFAPIComum::Inicializado() const
{
    return FTEF && FTEF->Inicializado();
}

void TFiscTEFAPIComum::SetInicializado(bool v)
{
    if (v)
        Inicializar();
    else
        DesInicializar();
}

bool TFiscTEFAPIComum::EmTransacao() const
{
    return FTEF && FTEF->OperacaoEmAndamento() != tefmtdNenhuma;
}

// The default folder is filled in on first use and kept, so later calls return the same path even
// if the current directory changes.
QString TFiscTEFAPIComum::DiretorioTrabalho()
{
    if (FDiretorioTrabalho.isEmpty())
        FDiretorioTrabalho = PastaDoPrograma() + CDIRETORIO_TRABALHO_PADRAO + QLatin1Char('/');
    return FDiretorioTrabalho;
}

// Only a real change is refused once TEF has started; assigning the value already in force passes.
void TFiscTEFAPIComum::VerificarNaoInicializado(const QString& nome, bool mudou)
{
    if (mudou && Inicializado())
        DoException(QStringLiteral("%1 não pode ser modificado após TEF Inicializado").arg(nome));
}

void TFiscTEFAPIComum::SetDiretorioTrabalho(const QString& v)
{
    // The final slash is added before comparing, so "C:/tef" and "C:/tef/" count as the same
    // folder.
    const QString novo = Barra(v);
    VerificarNaoInicializado(QStringLiteral("DiretorioTrabalho"), novo != FDiretorioTrabalho);
    FDiretorioTrabalho = novo;
    RecriarRespostas();
}

void TFiscTEFAPIComum::SetGravarRespostas(bool v)
{
    VerificarNaoInicializado(QStringLiteral("GravarRespostas"), v != FGravarRespostas);
    FGravarRespostas = v;
    RecriarRespostas();
}

void TFiscTEFAPIComum::SetLimparRespostasQuandoNovoIdentificador(bool v)
{
    VerificarNaoInicializado(QStringLiteral("LimparRespostasQuandoNovoIdentificador"), v != FLimparNovoIdentificador);
    FLimparNovoIdentificador = v;
    RecriarRespostas();
}

// The component reads this setting itself when it meets a pending transaction, so unlike the
// settings above it needs no new store.
void TFiscTEFAPIComum::SetTratamentoTransacaoPendente(TFiscTEFTratamentoTransacaoPendente v)
{
    VerificarNaoInicializado(QStringLiteral("TratamentoTransacaoPendente"), v != FTratamentoPendente);
    FTratamentoPendente = v;
}

void TFiscTEFAPIComum::SetTratamentoTransacaoInicializacao(TFiscTEFTratamentoTransacaoInicializacao v)
{
    VerificarNaoInicializado(QStringLiteral("TratamentoTransacaoInicalizacao"), v != FTratamentoInicializacao);
    FTratamentoInicializacao = v;
}

// The component has one driver, one last response and one mark of operation in progress, so
// operations can't be nested. A handler that starts one from inside another gets this exception.
void TFiscTEFAPIComum::RecusarReentrada()
{
    if (EmTransacao()) DoException(QStringLiteral("Operação TEF em andamento"));
}

void TFiscTEFAPIComum::DoException(const QString& mensagem)
{
    // A blank message raises nothing and the caller goes on, so callers must pass a text when the
    // flow has to stop.
    if (mensagem.trimmed().isEmpty()) return;
    GravarLog(QStringLiteral("EFiscTEFAPIErro: ") + mensagem);
    throw EFiscTEFAPIErro(mensagem);
}

void TFiscTEFAPIComum::GravarLog(const QString& linha)
{
    // A card number in clear never reaches the log, whoever wrote the line.
    const QString texto = MascararNumerosDeCartao(linha);
    bool tratado = false;
    // The handler gets the masked text too. By setting tratado it takes over the line, which then
    // isn't written to the file.
    if (QuandoGravarLog) QuandoGravarLog(texto, tratado);
    if (tratado || ArqLOG.isEmpty()) return;
    QFile f(ArqLOG);
    // A log file that can't be opened loses the line but doesn't stop the operation being logged.
    if (!f.open(QIODevice::Append)) return;
    const QString carimbo = TAmbiente::Atual().Agora().toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz"));
    f.write(FiscTexto::ParaCP1252(carimbo + QStringLiteral(" - ") + texto) + "\r\n");
}

// Starts the driver and then deals with the transactions left in the work folder. The handlers are
// checked first because the steps after the driver's start may need them.
void TFiscTEFAPIComum::Inicializar()
{
    GravarLog(QStringLiteral("Inicializar"));
    RecusarReentrada();
    RecriarRespostas();
    if (!QuandoFinalizarOperacao)
        DoException(QStringLiteral("Evento %1 não foi implementado na sua aplicação")
                        .arg(QStringLiteral("QuandoFinalizarOperacao")));
    if (FTratamentoPendente == tefpenPerguntar && !QuandoDetectarTransacaoPendente)
        DoException(QStringLiteral("Evento %1 não foi implementado na sua aplicação")
                        .arg(QStringLiteral("QuandoDetectarTransacaoPendente")));
    // A bare file name is placed in the program's folder; a name with "/" is used as it stands.
    if (!ArqLOG.isEmpty() && !ArqLOG.contains(QLatin1Char('/'))) ArqLOG = PastaDoPrograma() + ArqLOG;

    // While this is set, pending transactions are settled with the statuses for a start:
    // tefstsErroEnergia instead of tefstsErroDiverso for undoing, tefstsSucessoManual instead of
    // tefstsSucessoAutomatico for confirming. It has to be cleared on failure as well, or later
    // calls would use the wrong ones.
    FInicializando = true;
    try {
        // The driver must be up before anything is settled, because FinalizarTransacao and
        // CancelarTransacao refuse to run on one that isn't.
        FTEF->Inicializar();
        if (FTratamentoInicializacao == tefopiCancelarOuEstornar) {
            CancelarOuEstornarTransacoesDiretorioTrabalho();
        } else {
            // The other branch loads the responses by itself. Here they are loaded in any case,
            // but settled only under tefopiProcessarPendentes.
            CarregarRespostasPendentes();
            if (FTratamentoInicializacao == tefopiProcessarPendentes) VerificarTransacoesPendentes();
        }
    } catch (...) {
        FInicializando = false;
        throw;
    }
    FInicializando = false;
}

void TFiscTEFAPIComum::DesInicializar()
{
    GravarLog(QStringLiteral("DesInicializar"));
    RecusarReentrada();
    RecriarRespostas();
    FTEF->DesInicializar();
}

// Marks the operation as in progress for exactly as long as the driver runs it. Callers must call
// RecusarReentrada first: a nested call would clear the mark of the outer operation when it ended.
bool TFiscTEFAPIComum::ChamarOperacao(TFiscTEFAPIMetodo metodo, const std::function<bool()>& operacao)
{
    FTEF->InicializarChamadaAPI(metodo);
    FimDaChamada fim{FTEF.get()};
    const bool r = operacao();
    // On a normal return the guard is switched off and the end is called directly, so it runs once
    // and an exception of its own reaches the caller; the guard would swallow it.
    fim.ativo = false;
    FTEF->FinalizarChamadaAPI();
    return r;
}

bool TFiscTEFAPIComum::EfetuarPagamento(const QString& identificador, Currency valor,
                                        TFiscTEFModalidadePagamento modalidade, const TFiscTEFTiposCartao& cartoes,
                                        TFiscTEFModalidadeFinanciamento financiamento, quint8 parcelas,
                                        const QDateTime& dataPreDatado, const QString& dadosAdicionais)
{
    QStringList nomes;
    for (TFiscTEFTipoCartao c : cartoes) nomes << NomeValor(c);
    QString linha = QStringLiteral("EfetuarPagamento( ") + identificador + QStringLiteral(", ") +
                    FormatarValorTEF(valor) + QStringLiteral(", ") + NomeValor(modalidade) + QStringLiteral(", ") +
                    NomeValor(financiamento) + QStringLiteral(", ") +
                    (nomes.isEmpty() ? QStringLiteral("[]")
                                     : QStringLiteral("[ ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(" ]"));
    // Optional parts are logged only when given, so a payment at sight ends after the card list:
    // "EfetuarPagamento( 12, 1.234,50, tefmpCartao, tefmfAVista, [ teftcCredito ] )".
    if (parcelas != 0) linha += QStringLiteral(", ") + QString::number(parcelas);
    if (dataPreDatado.isValid()) linha += QStringLiteral(", ") + dataPreDatado.toString(QStringLiteral("dd/MM/yyyy"));
    if (!dadosAdicionais.isEmpty()) linha += QStringLiteral(", ") + dadosAdicionais;
    GravarLog(linha + QStringLiteral(" )"));
    RecusarReentrada();
    if (!Inicializado()) DoException(QStringLiteral("Componente não está inicializado"));
    // Set only after both checks, so that a refused call leaves the current sale and its responses
    // as they were.
    DefinirIdentificador(identificador);
    // Capturing by reference is enough because ChamarOperacao runs the function before it returns.
    return ChamarOperacao(tefmtdPagamento, [&] {
        return FTEF->EfetuarPagamento(valor, modalidade, cartoes, financiamento, parcelas, dataPreDatado,
                                      dadosAdicionais);
    });
}

bool TFiscTEFAPIComum::EfetuarAdministrativa(TFiscTEFOperacao operacao, const QString& identificador)
{
    GravarLog(QStringLiteral("EfetuarAdministrativa( ") + NomeValor(operacao) + QStringLiteral(", ") + identificador +
              QStringLiteral(" )"));
    RecusarReentrada();
    if (!Inicializado()) DoException(QStringLiteral("Componente não está inicializado"));
    DefinirIdentificador(identificador);
    return ChamarOperacao(tefmtdAdministrativa, [&] { return FTEF->EfetuarAdministrativa(operacao); });
}

bool TFiscTEFAPIComum::EfetuarAdministrativa(const QString& codigoOperacao, const QString& identificador)
{
    GravarLog(QStringLiteral("EfetuarAdministrativa( ") + codigoOperacao + QStringLiteral(", ") + identificador +
              QStringLiteral(" )"));
    RecusarReentrada();
    if (!Inicializado()) DoException(QStringLiteral("Componente não está inicializado"));
    DefinirIdentificador(identificador);
    return ChamarOperacao(tefmtdAdministrativa, [&] { return FTEF->EfetuarAdministrativa(codigoOperacao); });
}

// No sale identifier is taken: the cancellation runs under the one already set.
// CancelarOuEstornarTransacoesDiretorioTrabalho also calls this for payments that were confirmed.
bool TFiscTEFAPIComum::CancelarTransacao(const QString& nsu, const QString& codigoAutorizacao,
                                         const QDateTime& dataHora, double valor, const QString& codigoFinalizacao,
                                         const QString& rede)
{
    GravarLog(QStringLiteral("CancelarTransacao( ") + nsu + QStringLiteral(", ") + codigoAutorizacao +
              QStringLiteral(", ") +
              (dataHora.isValid() ? dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString()) +
              QStringLiteral(", ") + FormatarValorTEF(Currency::fromDouble(valor)) + QStringLiteral(", ") +
              codigoFinalizacao + QStringLiteral(", ") + rede + QStringLiteral(" )"));
    RecusarReentrada();
    if (!Inicializado()) DoException(QStringLiteral("Componente não está inicializado"));
    return ChamarOperacao(tefmtdCancelamento, [&] {
        return FTEF->CancelarTransacao(nsu, codigoAutorizacao, dataHora, valor, codigoFinalizacao, rede);
    });
}

// Sends the final status of one transaction to the provider and records it. There is no
// RecusarReentrada here, because ProcessarRespostaOperacaoTEF confirms automatically while the
// operation is still in progress.
void TFiscTEFAPIComum::FinalizarTransacao(const QString& rede, const QString& nsu, const QString& codigoFinalizacao,
                                          TFiscTEFStatusTransacao status)
{
    GravarLog(QStringLiteral("    FinalizarTransacao( ") + rede + QStringLiteral(", ") + nsu + QStringLiteral(", ") +
              codigoFinalizacao + QStringLiteral(", ") + NomeValor(status) + QStringLiteral(" )"));
    if (!Inicializado()) DoException(QStringLiteral("Componente não está inicializado"));
    // The provider comes first: if it raises, the stored response stays pending and can be settled
    // later.
    FTEF->FinalizarTransacao(rede, nsu, codigoFinalizacao, status);
    const int i = FRespostasTEF->AcharTransacao(rede, nsu, codigoFinalizacao);
    // A transaction that isn't in the store has been settled with the provider, but there is
    // nothing to mark and no event is raised.
    if (i < 0) return;
    TFiscTEFResp* r = FRespostasTEF->GetItem(i);
    FRespostasTEF->AtualizarTransacaoComTerceiraPerna(r);
    // The last response, when it is this transaction, shows it done too.
    TFiscTEFResp* u = FUltimaRespostaTEF.get();
    if (u->NSU == r->NSU && QString::compare(u->Rede.trimmed(), r->Rede.trimmed(), Qt::CaseInsensitive) == 0)
        u->SetCNFEnviado(true);
    GravarLog(QStringLiteral("      QuandoFinalizarTransacao"));
    if (QuandoFinalizarTransacao) QuandoFinalizarTransacao(r, status);
}

void TFiscTEFAPIComum::FinalizarTransacao(TFiscTEFStatusTransacao status)
{
    GravarLog(QStringLiteral("  FinalizarTransacao( ") + NomeValor(status) + QStringLiteral(" )"));
    const TFiscTEFResp* u = FUltimaRespostaTEF.get();
    FinalizarTransacao(u->Rede, u->NSU, u->Finalizacao, status);
}

void TFiscTEFAPIComum::VerificarTransacoesPendentes()
{
    GravarLog(QStringLiteral("VerificarTransacoesPendentes: ") + QString::number(FRespostasTEF->Count()));
    for (int i = 0; i < FRespostasTEF->Count(); ++i) {
        const TFiscTEFResp* r = FRespostasTEF->GetItem(i);
        // ProcessarTransacaoPendente and what it calls work on the last response, so each stored
        // one is copied there first. After the loop it holds the last response examined, pending
        // or not.
        FUltimaRespostaTEF->Assign(*r);
        if (r->Confirmar && !r->CNFEnviado())
            ProcessarTransacaoPendente(
                QStringLiteral("Transação Pendente.\r\nRede: %1\r\nNSU: %2").arg(r->Rede, r->NSU));
    }
}

// Applies the configured treatment to the last response. With tefpenPerguntar only the event is
// raised: the transaction stays pending unless the handler settles it, for instance through
// ResolverTransacaoPendente.
void TFiscTEFAPIComum::ProcessarTransacaoPendente(const QString& mensagem)
{
    GravarLog(QStringLiteral("ProcessarTransacaoPendente( ") + mensagem + QStringLiteral(" )"));
    switch (FTratamentoPendente) {
    case tefpenPerguntar:
        GravarLog(QStringLiteral("  QuandoDetectarTransacaoPendente"));
        if (QuandoDetectarTransacaoPendente) QuandoDetectarTransacaoPendente(FUltimaRespostaTEF.get(), mensagem);
        break;
    case tefpenEstornar:
        ResolverTransacaoPendente(FInicializando ? tefstsErroEnergia : tefstsErroDiverso);
        break;
    case tefpenConfirmar:
        ResolverTransacaoPendente(FInicializando ? tefstsSucessoManual : tefstsSucessoAutomatico);
        break;
    }
}

// Settles the transaction held in the last response, which must already be the pending one. Unlike
// FinalizarTransacao, it raises the event even when the store has no matching response.
void TFiscTEFAPIComum::ResolverTransacaoPendente(TFiscTEFStatusTransacao status)
{
    GravarLog(QStringLiteral("ResolverOperacaoPendente( ") + NomeValor(status) + QStringLiteral(" )"));
    FTEF->ResolverTransacaoPendente(status);
    TFiscTEFResp* u = FUltimaRespostaTEF.get();
    u->SetCNFEnviado(true);
    // The stored response is marked as well as its file: a later end of the sale must not
    // confirm it again, nor a cancellation undo what was confirmed.
    TFiscTEFResp* guardada = nullptr;
    for (int i = 0; i < FRespostasTEF->Count() && !guardada; ++i) {
        TFiscTEFResp* r = FRespostasTEF->GetItem(i);
        // The file identifies the response when there is one. Without it, network and NSU must
        // match, and an empty NSU matches nothing, so two responses lacking it aren't confused.
        if (!u->ArqBackup().isEmpty() ? r->ArqBackup() == u->ArqBackup()
                                      : (r->NSU == u->NSU && !u->NSU.isEmpty() && r->Rede == u->Rede))
            guardada = r;
    }
    if (guardada)
        FRespostasTEF->AtualizarTransacaoComTerceiraPerna(guardada);
    else
        FRespostasTEF->GravarRespostaTEF(u);
    if (QuandoFinalizarTransacao) QuandoFinalizarTransacao(u, status);
}

void TFiscTEFAPIComum::FinalizarTransacoesPendentes(TFiscTEFStatusTransacao status)
{
    GravarLog(QStringLiteral("FinalizarTransacoesPendentes( ") + NomeValor(status) + QStringLiteral(" )"));
    RecusarReentrada();
    for (int i = 0; i < FRespostasTEF->Count(); ++i) {
        const TFiscTEFResp* r = FRespostasTEF->GetItem(i);
        if (r->Confirmar && !r->CNFEnviado()) {
            // Taken as copies because FinalizarTransacao receives references and, while using
            // them, updates the stored response and runs a handler.
            const QString rede = r->Rede, nsu = r->NSU, fin = r->Finalizacao;
            FinalizarTransacao(rede, nsu, fin, status);
        }
    }
    // The sale is closed only after the loop, when no call has raised; an exception leaves the
    // remaining transactions pending and the sale open.
    FinalizarVenda();
}

void TFiscTEFAPIComum::ConfirmarTransacoesPendentes()
{
    GravarLog(QStringLiteral("ConfirmarTransacoesPendentes"));
    FinalizarTransacoesPendentes(FInicializando ? tefstsSucessoManual : tefstsSucessoAutomatico);
}

void TFiscTEFAPIComum::EstornarTransacoesPendentes()
{
    GravarLog(QStringLiteral("EstornarTransacoesPendentes"));
    FinalizarTransacoesPendentes(FInicializando ? tefstsErroEnergia : tefstsErroDiverso);
}

// Clears the work folder's transactions, or those of one sale when an identifier is given: pending
// payments are undone, confirmed ones cancelled, other pending operations confirmed. A response
// that needs none of this is just removed.
void TFiscTEFAPIComum::CancelarOuEstornarTransacoesDiretorioTrabalho(const QString& identificador)
{
    GravarLog(QStringLiteral("CancelarOuEstornarTransacoesDiretorioTrabalho( ") + FDiretorioTrabalho +
              QStringLiteral(" )"));
    RecusarReentrada();
    FTEF->CarregarRespostasPendentes(*FRespostasTEF);
    // The loop walks a copy, built without recording to files, because a cancellation may add a
    // response of its own to the live store.
    TFiscTEFAPIRespostas copia(FTEF->TEFRespClass(), FRespostasTEF->DiretorioTrabalho(), false, false);
    copia.Assign(*FRespostasTEF);
    const QString doc = identificador.trimmed();

    // The first pass leaves confirmed payments for the second. With confirmed payment A, pending
    // payment B and pending administrative C, it undoes B and confirms C; the second pass then
    // cancels A.
    for (int passo = 1; passo <= 2 && copia.Count() > 0; ++passo) {
        int j = 0;
        while (j < copia.Count()) {
            TFiscTEFResp* r = copia.GetItem(j);
            const bool crt = r->Header() == QLatin1String("CRT");
            const bool deOutraVenda = !doc.isEmpty() && r->DocumentoVinculado.trimmed() != doc;
            if (deOutraVenda || (passo == 1 && crt && r->CNFEnviado())) {
                ++j;
                continue;
            }
            if (r->CNFEnviado()) {
                if (crt)
                    CancelarTransacao(r->NSU, r->CodigoAutorizacaoTransacao, r->DataHoraTransacaoLocal, r->ValorTotal,
                                      r->Finalizacao, r->Rede);
            } else if (r->Confirmar) {
                const TFiscTEFStatusTransacao st =
                    !crt ? tefstsSucessoManual : (FInicializando ? tefstsErroEnergia : tefstsErroDiverso);
                FinalizarTransacao(r->Rede, r->NSU, r->Finalizacao, st);
            }
            // The entry leaves both stores at the same index, which keeps them aligned, and j
            // stays put because the next entry moves into its place. Removal comes after settling,
            // so an exception above keeps the response.
            copia.ApagarRespostaTEF(j);
            FRespostasTEF->ApagarRespostaTEF(j);
        }
    }
    FinalizarVenda();
}

void TFiscTEFAPIComum::FinalizarVenda()
{
    // With no stored responses the driver isn't told that the sale ended.
    if (FRespostasTEF->Count() < 1) return;
    GravarLog(QStringLiteral("FinalizarVenda"));
    FTEF->FinalizarVenda();
}

// No RecusarReentrada here: this call is meant for the moment when an operation is in progress.
void TFiscTEFAPIComum::AbortarTransacaoEmAndamento()
{
    GravarLog(QStringLiteral("AbortarTransacaoEmAndamento"));
    FTEF->AbortarTransacaoEmAndamento();
}

void TFiscTEFAPIComum::LogPendentesMantidas(const QList<TFiscTEFResp*>& mantidas)
{
    for (const TFiscTEFResp* r : mantidas)
        GravarLog(QStringLiteral("  Resposta pendente mantida( ") + r->Rede + QStringLiteral(", ") + r->NSU +
                  QStringLiteral(", ") + r->ArqBackup() + QStringLiteral(" )"));
}

void TFiscTEFAPIComum::DefinirIdentificador(const QString& identificador)
{
    // The store returns the responses it kept because they are still pending; logging their
    // network, NSU and file lets them be traced after the sale changes.
    LogPendentesMantidas(FRespostasTEF->SetIdentificadorTransacao(identificador));
}

void TFiscTEFAPIComum::LimparRespostasTEF()
{
    GravarLog(QStringLiteral("LimparRespostasTEF"));
    RecusarReentrada();
    LogPendentesMantidas(FRespostasTEF->LimparRespostasTEF());
}

// Reads the folder straight into the store, whereas CarregarRespostasPendentes leaves it to the
// driver, whose base version reads the same folder.
void TFiscTEFAPIComum::CarregarRespostasDoDiretorioTrabalho()
{
    GravarLog(QStringLiteral("CarregarRespostasDoDiretorioTrabalho"));
    FRespostasTEF->CarregarRespostasDoDiretorioTrabalho();
}

void TFiscTEFAPIComum::CarregarRespostasPendentes()
{
    GravarLog(QStringLiteral("CarregarRespostasPendentes"));
    FTEF->CarregarRespostasPendentes(*FRespostasTEF);
}

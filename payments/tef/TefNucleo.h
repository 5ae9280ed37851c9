#pragma once
#include "common/base/Currency.h"
#include "payments/tef/TefRespostas.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <set>

enum TFiscTEFModalidadePagamento { tefmpNaoDefinido, tefmpCartao, tefmpDinheiro, tefmpCheque, tefmpCarteiraVirtual };
enum TFiscTEFTipoCartao {
    teftcNaoDefinido,
    teftcCredito,
    teftcDebito,
    teftcVoucher,
    teftcFrota,
    teftcPrivateLabel,
    teftcOutros
};
using TFiscTEFTiposCartao = std::set<TFiscTEFTipoCartao>;
enum TFiscTEFModalidadeFinanciamento {
    tefmfNaoDefinido,
    tefmfAVista,
    tefmfParceladoEmissor,
    tefmfParceladoEstabelecimento,
    tefmfPredatado,
    tefmfCreditoEmissor
};
// The first two confirm, the others undo.
enum TFiscTEFStatusTransacao {
    tefstsSucessoAutomatico,
    tefstsSucessoManual,
    tefstsErroImpressao,
    tefstsErroDispesador,
    tefstsErroEnergia,
    tefstsErroDiverso
};
enum TFiscTEFOperacao {
    tefopNenhuma,
    tefopPagamento,
    tefopAdministrativo,
    tefopTesteComunicacao,
    tefopVersao,
    tefopFechamento,
    tefopCancelamento,
    tefopReimpressao,
    tefopPrePago,
    tefopPreAutorizacao,
    tefopConsultaSaldo,
    tefopConsultaCheque,
    tefopPagamentoConta,
    tefopRelatResumido,
    tefopRelatSintetico,
    tefopRelatDetalhado,
    tefopCargaTabelas,
    tefopManutencao
};
enum TFiscTEFTratamentoTransacaoPendente { tefpenConfirmar, tefpenEstornar, tefpenPerguntar };
enum TFiscTEFTratamentoTransacaoInicializacao { tefopiNenhum, tefopiProcessarPendentes, tefopiCancelarOuEstornar };
enum TFiscTEFAPIMetodo { tefmtdNenhuma, tefmtdPagamento, tefmtdCancelamento, tefmtdAdministrativa };
enum TFiscTEFAPIIdioma { idPortugues, idIngles, idEspanhol };
enum TFiscTEFAPIAmbiente { ambNaoDefinido, ambHomologacao, ambProducao };

QString NomeValor(TFiscTEFModalidadePagamento v);
QString NomeValor(TFiscTEFTipoCartao v);
QString NomeValor(TFiscTEFModalidadeFinanciamento v);
QString NomeValor(TFiscTEFStatusTransacao v);
QString NomeValor(TFiscTEFOperacao v);
QString NomeValor(TFiscTEFTratamentoTransacaoPendente v);
QString NomeValor(TFiscTEFTratamentoTransacaoInicializacao v);
// True for the statuses that confirm.
inline bool StatusConfirma(TFiscTEFStatusTransacao s)
{
    return s == tefstsSucessoAutomatico || s == tefstsSucessoManual;
}
// "1.234,56": two decimals, comma and full stop whatever the machine's locale.
QString FormatarValorTEF(Currency valor);

// What this program tells the provider about itself.
class TFiscTEFAPIDadosAutomacao
{
public:
    QString NomeSoftwareHouse() const { return FNomeSoftwareHouse; }
    void SetNomeSoftwareHouse(const QString& v) { FNomeSoftwareHouse = v.trimmed().left(128); }
    QString NomeAplicacao() const { return FNomeAplicacao; }
    void SetNomeAplicacao(const QString& v) { FNomeAplicacao = v.trimmed().left(128); }
    QString VersaoAplicacao() const { return FVersaoAplicacao; }
    void SetVersaoAplicacao(const QString& v) { FVersaoAplicacao = v.trimmed().left(128); }
    QString CNPJSoftwareHouse, ParamAplicacao, MensagemPinPad;
    bool SuportaSaque = false, SuportaDesconto = false, ImprimeViaClienteReduzida = false,
         SuportaViasDiferenciadas = true, UtilizaSaldoTotalVoucher = false;
    int MoedaISO4217 = CMODEDA_BRL;
    TFiscTEFAPIIdioma Idioma = idPortugues;
    bool AutoAtendimento = false;

    void Clear() { *this = TFiscTEFAPIDadosAutomacao(); }
    void Assign(const TFiscTEFAPIDadosAutomacao& o) { *this = o; }

private:
    QString FNomeSoftwareHouse, FNomeAplicacao, FVersaoAplicacao;
};

class TFiscTEFAPIDadosEstabelecimento
{
public:
    QString CNPJ;
    QString RazaoSocial() const { return FRazaoSocial; }
    void SetRazaoSocial(const QString& v) { FRazaoSocial = v.trimmed(); }
    void Clear() { *this = TFiscTEFAPIDadosEstabelecimento(); }
    void Assign(const TFiscTEFAPIDadosEstabelecimento& o) { *this = o; }

private:
    QString FRazaoSocial;
};

class TFiscTEFAPIDadosTerminal
{
public:
    QString EnderecoServidor, CodEmpresa, CodFilial, CodTerminal, Operador, PortaPinPad, ParamComunicacao;
    TFiscTEFAPIAmbiente Ambiente = ambNaoDefinido;
    bool GravarLogTEF = false;
    // The provider password is kept enciphered in memory and is never written to a log.
    QString Senha() const;
    void SetSenha(const QString& v);
    void Clear() { *this = TFiscTEFAPIDadosTerminal(); }
    void Assign(const TFiscTEFAPIDadosTerminal& o) { *this = o; }

private:
    QByteArray FSenhaCifrada;
};

class TFiscTEFAPIComum;

// Base of every provider driver: what the core asks of a provider.
class TFiscTEFAPIComumClass
{
public:
    explicit TFiscTEFAPIComumClass(TFiscTEFAPIComum* componente);
    virtual ~TFiscTEFAPIComumClass() = default;
    TFiscTEFAPIComumClass(const TFiscTEFAPIComumClass&) = delete;
    TFiscTEFAPIComumClass& operator=(const TFiscTEFAPIComumClass&) = delete;

    virtual QString NomeClasse() const { return QStringLiteral("TFiscTEFAPIComumClass"); }
    bool Inicializado() const { return FInicializado; }
    TFiscTEFAPIMetodo OperacaoEmAndamento() const { return FOperacaoEmAndamento; }
    const TFiscTEFRespClass& TEFRespClass() const { return FTEFRespClass; }
    QString PathDLL;

    virtual void InicializarChamadaAPI(TFiscTEFAPIMetodo metodo);
    virtual void FinalizarChamadaAPI();
    virtual void InterpretarRespostaAPI();
    virtual void CarregarRespostasPendentes(TFiscTEFAPIRespostas& respostas);
    virtual void ProcessarRespostaOperacaoTEF();
    virtual void Inicializar();
    virtual void DesInicializar();
    virtual void Autenticar() {}
    virtual bool EfetuarPagamento(Currency valor, TFiscTEFModalidadePagamento modalidade,
                                  const TFiscTEFTiposCartao& cartoes, TFiscTEFModalidadeFinanciamento financiamento,
                                  quint8 parcelas, const QDateTime& dataPreDatado, const QString& dadosAdicionais);
    virtual bool EfetuarAdministrativa(TFiscTEFOperacao operacao);
    virtual bool EfetuarAdministrativa(const QString& codigoOperacao);
    virtual bool CancelarTransacao(const QString& nsu, const QString& codigoAutorizacao, const QDateTime& dataHora,
                                   double valor, const QString& codigoFinalizacao, const QString& rede);
    virtual void FinalizarTransacao(const QString& rede, const QString& nsu, const QString& codigoFinalizacao,
                                    TFiscTEFStatusTransacao status);
    virtual void ResolverTransacaoPendente(TFiscTEFStatusTransacao status);
    virtual void AbortarTransacaoEmAndamento();
    virtual void FinalizarVenda() {}

    // "Método: <operation> \r\nnão implementado para o TEF: <driver>", through the component.
    void ErroAbstract(const QString& operacao);
    void AtualizarHeader();
    void VerificarIdentificadorVendaInformado();

protected:
    TFiscTEFAPIComum* FComponente;
    bool FInicializado = false;
    TFiscTEFAPIMetodo FOperacaoEmAndamento = tefmtdNenhuma;
    TFiscTEFRespClass FTEFRespClass;
};

// The provider-independent half of card payments: settings, operations through a driver,
// the response store, confirmation and undo, pending transactions and the log.
class TFiscTEFAPIComum
{
public:
    TFiscTEFAPIComum();
    virtual ~TFiscTEFAPIComum();
    TFiscTEFAPIComum(const TFiscTEFAPIComum&) = delete;
    TFiscTEFAPIComum& operator=(const TFiscTEFAPIComum&) = delete;

    virtual QString NomeClasse() const { return QStringLiteral("TFiscTEFAPIComum"); }

    QString ArqLOG;
    bool ConfirmarTransacaoAutomaticamente = true;

    // Stored with a trailing separator; read empty, it becomes the program's folder + "tef/".
    QString DiretorioTrabalho();
    void SetDiretorioTrabalho(const QString& v);
    bool GravarRespostas() const { return FGravarRespostas; }
    void SetGravarRespostas(bool v);
    bool LimparRespostasQuandoNovoIdentificador() const { return FLimparNovoIdentificador; }
    void SetLimparRespostasQuandoNovoIdentificador(bool v);
    TFiscTEFTratamentoTransacaoPendente TratamentoTransacaoPendente() const { return FTratamentoPendente; }
    void SetTratamentoTransacaoPendente(TFiscTEFTratamentoTransacaoPendente v);
    TFiscTEFTratamentoTransacaoInicializacao TratamentoTransacaoInicializacao() const
    {
        return FTratamentoInicializacao;
    }
    void SetTratamentoTransacaoInicializacao(TFiscTEFTratamentoTransacaoInicializacao v);

    TFiscTEFAPIDadosAutomacao& DadosAutomacao() { return FDadosAutomacao; }
    void SetDadosAutomacao(const TFiscTEFAPIDadosAutomacao& v) { FDadosAutomacao.Assign(v); }
    TFiscTEFAPIDadosEstabelecimento& DadosEstabelecimento() { return FDadosEstabelecimento; }
    void SetDadosEstabelecimento(const TFiscTEFAPIDadosEstabelecimento& v) { FDadosEstabelecimento.Assign(v); }
    TFiscTEFAPIDadosTerminal& DadosTerminal() { return FDadosTerminal; }
    void SetDadosTerminal(const TFiscTEFAPIDadosTerminal& v) { FDadosTerminal.Assign(v); }

    std::function<void(const QString& linha, bool& Tratado)> QuandoGravarLog;
    std::function<void(TFiscTEFResp* resposta)> QuandoFinalizarOperacao;
    std::function<void(TFiscTEFResp* resposta, TFiscTEFStatusTransacao status)> QuandoFinalizarTransacao;
    std::function<void(TFiscTEFResp* resposta, const QString& MsgErro)> QuandoDetectarTransacaoPendente;

    bool Inicializado() const;
    void SetInicializado(bool v);
    bool Inicializando() const { return FInicializando; }
    TFiscTEFAPIRespostas* RespostasTEF() const { return FRespostasTEF.get(); }
    TFiscTEFResp* UltimaRespostaTEF() const { return FUltimaRespostaTEF.get(); }
    bool EmTransacao() const;
    TFiscTEFAPIComumClass* Driver() const { return FTEF.get(); }

    virtual void Inicializar();
    virtual void DesInicializar();
    // Logs "EFiscTEFAPIErro: <message>" and raises it; an empty message does nothing.
    virtual void DoException(const QString& mensagem);
    virtual bool EfetuarAdministrativa(TFiscTEFOperacao operacao, const QString& identificador = {});
    virtual bool EfetuarAdministrativa(const QString& codigoOperacao, const QString& identificador = {});
    virtual bool EfetuarPagamento(const QString& identificador, Currency valor,
                                  TFiscTEFModalidadePagamento modalidade = tefmpNaoDefinido,
                                  const TFiscTEFTiposCartao& cartoes = {},
                                  TFiscTEFModalidadeFinanciamento financiamento = tefmfNaoDefinido, quint8 parcelas = 0,
                                  const QDateTime& dataPreDatado = {}, const QString& dadosAdicionais = {});
    virtual bool CancelarTransacao(const QString& nsu, const QString& codigoAutorizacao, const QDateTime& dataHora,
                                   double valor, const QString& codigoFinalizacao = {}, const QString& rede = {});
    virtual void FinalizarTransacao(const QString& rede, const QString& nsu, const QString& codigoFinalizacao,
                                    TFiscTEFStatusTransacao status);
    virtual void FinalizarTransacao(TFiscTEFStatusTransacao status);
    virtual void ProcessarTransacaoPendente(const QString& mensagem);
    virtual void ResolverTransacaoPendente(TFiscTEFStatusTransacao status);
    virtual void CarregarRespostasPendentes();
    virtual void GravarLog(const QString& linha);

    void VerificarTransacoesPendentes();
    void ConfirmarTransacoesPendentes();
    void EstornarTransacoesPendentes();
    void FinalizarTransacoesPendentes(TFiscTEFStatusTransacao status);
    // Undoes unconfirmed payments, confirms administrative responses, then cancels confirmed
    // payments; each handled response and its file go. With an identifier only the responses
    // of that sale (DocumentoVinculado) are handled.
    void CancelarOuEstornarTransacoesDiretorioTrabalho(const QString& identificador = {});
    void FinalizarVenda();
    void AbortarTransacaoEmAndamento();
    void LimparRespostasTEF();
    void CarregarRespostasDoDiretorioTrabalho();

protected:
    // Replaces the driver (the previous one is freed) and remakes the last response.
    void TrocarDriver(std::unique_ptr<TFiscTEFAPIComumClass> driver);
    void RecriarRespostas();
    void VerificarNaoInicializado(const QString& nome, bool mudou);
    // "Operação TEF em andamento" while an operation runs (a call back from a waiting driver).
    void RecusarReentrada();
    bool ChamarOperacao(TFiscTEFAPIMetodo metodo, const std::function<bool()>& operacao);
    // A clear keeps the pending responses; each one kept is logged.
    void DefinirIdentificador(const QString& identificador);
    void LogPendentesMantidas(const QList<TFiscTEFResp*>& mantidas);

    std::unique_ptr<TFiscTEFAPIComumClass> FTEF;
    std::unique_ptr<TFiscTEFAPIRespostas> FRespostasTEF;
    std::unique_ptr<TFiscTEFResp> FUltimaRespostaTEF;

private:
    QString FDiretorioTrabalho;
    bool FGravarRespostas = true;
    bool FLimparNovoIdentificador = true;
    TFiscTEFTratamentoTransacaoPendente FTratamentoPendente = tefpenConfirmar;
    TFiscTEFTratamentoTransacaoInicializacao FTratamentoInicializacao = tefopiProcessarPendentes;
    TFiscTEFAPIDadosAutomacao FDadosAutomacao;
    TFiscTEFAPIDadosEstabelecimento FDadosEstabelecimento;
    TFiscTEFAPIDadosTerminal FDadosTerminal;
    bool FInicializando = false;
};

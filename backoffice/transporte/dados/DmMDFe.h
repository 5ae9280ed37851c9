#pragma once
// The MDF-e data module of the back office: its engine `FiscMDFe`, `ConfiguraMDFe` (the current
// company's settings copied into the engine before every operation), `FiscMDFeStatusChange` (the
// engine's status as a text for the waiting popup) and the event senders, each recording the
// authority's answer in MDFE_EVENTOS and moving the manifest to cancelled ("C") or closed ("E").
#include "backoffice/transporte/dados/DmCTe.h"
#include "fiscal/mdfe/services/FiscMDFe.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDados;

// One value component of a payment (tpComp 0 toll voucher, 1 taxes, 2 expenses, 3 freight, 4 others).
struct TMDFePagtoCompItem
{
    int tpComp = 0;
    Currency vComp;
    QString xComp;
};

// The payment given to the two payment events (the caller owns it).
struct TMDFePagtoEvento
{
    QString xNome;
    QString CPFCNPJ;
    QString idEstrangeiro; // sent instead of CPFCNPJ when given
    Currency vContrato;
    int indPag = 0;
    bool indAltoDesemp = false;
    bool indAntecipa = false; // only the payment of the operation sends it
    QString codAgPorto;       // carried, not sent
    int tpPag = 0;            // carried, not sent
    std::vector<TMDFePagtoCompItem> comp;
    QString codBanco;
    QString codAgencia;
    QString CNPJIPEF;
    QString PIX;
};

// What the DAMDFE printer is given.
struct TDAMDFEConfig
{
    QString PathPDF;
    QString Logo;
    bool ExpandeLogoMarca = false;
    QString Sistema;
    QString Site;
};

class TdmMDFe : public QObject
{
public:
    TdmMDFe(QObject* dono, TDados& dados);
    ~TdmMDFe() override;

    TFiscMDFe FiscMDFe;
    TDAMDFEConfig FiscMDFeDAMDFeRL1;

    void ConfiguraMDFe();
    void FiscMDFeStatusChange();
    static std::optional<QString> TextoStatus(TStatusFiscMDFe AStatus);

    // Each sender returns whether the authority registered the event (135 or 136); every answer
    // is recorded; an engine failure records nothing and reaches the caller.
    bool EnviarCancelamento(const QString& AChave, const QString& AProtocolo, const QString& AJustificativa,
                            const QString& ACNPJEmit);
    bool EnviarEncerramento(const QString& AChave, const QString& AProtocolo, const QString& ACNPJEmit, int ACodUF,
                            int ACodMun);
    // Not available: always raises.
    bool EnviarCancelEncerramento(const QString& AChave, const QString& AProtocoloEncerramento,
                                  const QString& AJustificativa, const QString& ACNPJEmit);
    bool EnviarInclusaoCondutor(const QString& AChave, const QString& ACNPJEmit, const QString& AxNome,
                                const QString& ACPF, int ANSeq);
    // The protocol, the loading city and the unloading city of each key come from the manifest's
    // row (MDFE_MASTER by key): the event's schema requires them.
    bool EnviarInclusaoDFe(const QString& AChave, const QString& ACNPJEmit, const QStringList& AChavesNFe,
                           int ANPercurso, int ANSeq);
    bool EnviarPagtoOperacao(const QString& AChave, const QString& ACNPJEmit, const TMDFePagtoEvento& APagto,
                             int ANSeq);
    bool EnviarAlteracaoPagto(const QString& AChave, const QString& ACNPJEmit, const TMDFePagtoEvento& APagto,
                              int ANSeq);

    // A new manifest of the engine filled from MDFE_MASTER `ACodigo` and its child rows (the
    // company's own columns, the manifest's carrier with its driver, the tractor of PLACA and its
    // trailers). A check that fails raises EFiscException with the user's message and adds nothing.
    TManifestoMDFe& PreencherMDFe(int ACodigo);

    // The payment group of an event from the record (one form of the bank group).
    static TInfPagMDFe PagamentoDoEvento(const TMDFePagtoEvento& APagto, bool AAntecipa);

    // The operation on a worker thread while the screen thread waits (see ExecutarEmTrabalhador);
    // the engine's status reaches the popup on the screen thread.
    void Executar(const std::function<void(TFiscMDFe&)>& AOperacao);
    bool Executando() const { return FExecutando; }

    void SetStatus(IStatusCTe* s) { FStatus = s; }
    QString TextoAtual() const { return FTexto; }

private:
    bool PrepararEvento();
    bool enviar(const QString& AChave, const QString& ACNPJEmit, const char* AtpEvento, int ANSeq,
                const QString& ADetalhe, const char* ASituacao);
    void GravarEvento(const QString& AChave, int ATipo, const QString& AxMotivo, int AcStat, const QString& AXml,
                      const QString& AnProt, int ANSeq);
    void AtualizarSituacao(const QString& AChave, const QString& ASituacao);
    void aplicarStatus(TStatusFiscMDFe s);
    int CodigoMunicipio(int ACidade);
    QString NomeCidade(int ACidade);

    TDados& FDados;
    IStatusCTe* FStatus = nullptr;
    QString FTexto;
    bool FExecutando = false;
};

// The manifest's codes of the values the editor stores; empty when the value has no code there.
namespace mdfecodigos {
// UNIDADE_CARGA "1" KG -> "01", "2" TON -> "02" (M3, UNIDADE, LITROS and MMBTU have none).
QString UnidadeCarga(const QString& armazenado);
// TIPO_CARGA 0..10 -> "01".."11".
QString TipoCarga(const QVariant& armazenado);
// CATEG_COMB_VEIC positions 1..10 (2 to 10 axles, more than 10) -> 02, 04, 06, 07, 08, 10..14.
QString CategoriaCombinacao(int posicao);
} // namespace mdfecodigos

extern TdmMDFe* dmMDFe;

QObject* CriarDmMDFe(QObject* dono, IStatusCTe* status);

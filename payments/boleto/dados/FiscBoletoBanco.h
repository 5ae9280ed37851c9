#pragma once
#include "common/dados/Boleto.h"
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/RemessaCnab.h"
#include "payments/boleto/RetornoCnab.h"
#include "payments/boleto/RegistroOnline.h"

#include <functional>
#include <memory>

class TDados;

// The boleto component over the banks built here. The bank and the beneficiary come from the
// company's collection settings (CBR_CONFIG with the company's name, CNPJ and address); the
// settings file of the NF-e path ("_Boleto.ini") may replace them key by key.
class TFiscBoletoBanco : public TFiscBoleto
{
public:
    TFiscBoletoBanco(std::unique_ptr<boleto::TBancoBoleto> banco, boleto::TBeneficiarioBoleto beneficiario,
                     boleto::TLayoutCnab layout = boleto::TLayoutCnab::Cnab240);
    // A component with no bank yet (Configurar gives it one); until then it makes no slip.
    TFiscBoletoBanco();

    // The bank (by its stored name), the beneficiary and the remittance layout; raises EBoleto for
    // a bank not built here.
    void Configurar(const QString& nomeBanco, boleto::TBeneficiarioBoleto beneficiario, boleto::TLayoutCnab layout);
    bool TemBanco() const { return m_banco != nullptr; }
    QString NomeBanco() const { return m_nomeBanco; }

    // Online registration: the API's credentials (the bank's adapter is chosen by its name).
    boleto::TCredenciaisAPI WebService;
    // The component's log, "BoletoFisc.log" in PastaLog (credentials masked).
    QString ArquivoLog = QStringLiteral("BoletoFisc.log");
    void Logar(const QString& linha) const;
    // The print layout of the slips (0-10).
    int Layout = 0;
    // The folders of the remittance files written and of the return files read.
    QString PastaRemessa, PastaRetorno;

    // The current company's component, or null when its settings name no bank built here
    // (no row, "cobNenhum", a bank not available in this installation).
    static std::unique_ptr<TFiscBoletoBanco> DaConfiguracao(TDados& dados);

    // Raises EDados while no bank is configured.
    const boleto::TBancoBoleto& Banco() const;
    const boleto::TBeneficiarioBoleto& Beneficiario() const { return m_beneficiario; }
    boleto::TLayoutCnab LayoutCnab() const { return m_layout; }
    // A title of the list as the layer sees it.
    boleto::TTituloCobranca Converter(const TTituloBoleto& t) const;

    // The remittance of the whole list and the reading of a return (raise EBoleto).
    QByteArray GerarRemessa(int sequenciaArquivo, const QDateTime& geracao) const;
    boleto::TRetornoArquivo LerRetorno(const QByteArray& conteudo) const;

    // Where Imprimir sends the slips; the default prints on the computer's default printer.
    std::function<void(const TFiscBoletoBanco&)> AoImprimir;
    QString SoftwareHouse = QStringLiteral("Fisc - sistema de gestão");

    TTipoCobranca TipoCobranca() const override;
    void LerConfiguracao(const QString& arquivo) override;
    bool LayoutVinculado() const override { return m_vinculado; }
    void VincularLayout() override { m_vinculado = true; }
    QString MontarCodigoBarras(const TTituloBoleto& titulo) override;
    QString MontarNossoNumero(const TTituloBoleto& titulo) override;
    void GerarPDF(const QString& arquivo) override;
    void Imprimir() override;
    // Each title of the list sent to the bank's API (one answer per title); no answer when the bank
    // has no API built here or could not be reached (the cause in the log).
    QList<TRetornoRegistro> EnviarBoleto() override;

private:
    QList<boleto::TTituloCobranca> titulos() const;

    std::unique_ptr<boleto::TBancoBoleto> m_banco;
    QString m_nomeBanco;
    boleto::TBeneficiarioBoleto m_beneficiario;
    boleto::TLayoutCnab m_layout;
    bool m_vinculado = false;
};

// The component TdmForte is built with: the company's bank when one built here is configured,
// else the stand-in.
std::unique_ptr<TFiscBoleto> CriarFiscBoleto(TDados& dados);

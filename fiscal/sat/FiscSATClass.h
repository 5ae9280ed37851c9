#pragma once
#include <QByteArray>
#include <QString>

class TFiscSAT;

// The binding of the SAT component to a device: the base answers every command with the
// not-implemented message; its descendants load the vendor library (TFiscSATDinamico_*) or go
// through the MF-e integrator (TFiscSATMFe_integrador_XML). Texts are 8-bit, as the library
// takes and gives them.
class TFiscSATClass
{
public:
    explicit TFiscSATClass(TFiscSAT& dono);
    virtual ~TFiscSATClass();
    TFiscSATClass(const TFiscSATClass&) = delete;
    TFiscSATClass& operator=(const TFiscSATClass&) = delete;

    QString ModeloStr() const { return GetModeloStr(); }
    virtual QString GetModeloStr() const { return fpModeloStr; }
    virtual void LoadDLLFunctions();
    virtual void UnLoadDLLFunctions();
    virtual void Inicializar() { LoadDLLFunctions(); }
    virtual void DesInicializar() { UnLoadDLLFunctions(); }

    virtual QByteArray AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs);
    virtual QByteArray AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF);
    virtual QByteArray AtualizarSoftwareSAT();
    virtual QByteArray BloquearSAT();
    virtual QByteArray CancelarUltimaVenda(const QByteArray& chave, const QByteArray& dadosCancelamento);
    virtual QByteArray ComunicarCertificadoICPBRASIL(const QByteArray& certificado);
    virtual QByteArray ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao);
    virtual QByteArray ConsultarNumeroSessao(int cNumeroDeSessao);
    virtual QByteArray ConsultarSAT();
    virtual QByteArray ConsultarStatusOperacional();
    virtual QByteArray DesbloquearSAT();
    virtual QByteArray EnviarDadosVenda(const QByteArray& dadosVenda);
    virtual QByteArray ExtrairLogs();
    virtual QByteArray TesteFimAFim(const QByteArray& dadosVenda);
    virtual QByteArray TrocarCodigoDeAtivacao(const QByteArray& codigoDeAtivacaoOuEmergencia, int opcao,
                                              const QByteArray& novoCodigo);
    virtual QByteArray ConsultarUltimaSessaoFiscal();

    // Raises the not-implemented message for `procedimento`.
    [[noreturn]] void NaoImplementado(const QString& procedimento) const;

protected:
    TFiscSAT& fpOwner;
    QString fpModeloStr = QStringLiteral("Não Definido");
};

// The vendor library loaded with dlopen. The two calling conventions of the published interface
// are one on x86-64, so one implementation serves both; they differ by ModeloStr only.
// One library handle per Inicializar, closed by DesInicializar. An empty name is refused; a bare
// file name is looked for in the program's folder only (never along the search path); the path
// and the SHA-256 of the file loaded are logged.
class TFiscSATDinamico : public TFiscSATClass
{
public:
    TFiscSATDinamico(TFiscSAT& dono, const QString& modeloStr);
    ~TFiscSATDinamico() override;

    void LoadDLLFunctions() override;
    void UnLoadDLLFunctions() override;
    // The file the name resolves to (the program's folder for a bare name).
    static QString CaminhoBiblioteca(const QString& nomeDLL);

    QByteArray AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs) override;
    QByteArray AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF) override;
    QByteArray AtualizarSoftwareSAT() override;
    QByteArray BloquearSAT() override;
    QByteArray CancelarUltimaVenda(const QByteArray& chave, const QByteArray& dadosCancelamento) override;
    QByteArray ComunicarCertificadoICPBRASIL(const QByteArray& certificado) override;
    QByteArray ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao) override;
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QByteArray ConsultarSAT() override;
    QByteArray ConsultarStatusOperacional() override;
    QByteArray DesbloquearSAT() override;
    QByteArray EnviarDadosVenda(const QByteArray& dadosVenda) override;
    QByteArray ExtrairLogs() override;
    QByteArray TesteFimAFim(const QByteArray& dadosVenda) override;
    QByteArray TrocarCodigoDeAtivacao(const QByteArray& codigoDeAtivacaoOuEmergencia, int opcao,
                                      const QByteArray& novoCodigo) override;
    QByteArray ConsultarUltimaSessaoFiscal() override;

    bool Carregada() const { return m_handle != nullptr; }

private:
    void LoadLibraryFunction(const char* nome, void*& ponto);
    void exigirCarga() const;
    void* m_handle = nullptr;
    void* m_funcoes[16] = {};
};

class TFiscSATDinamico_cdecl : public TFiscSATDinamico
{
public:
    explicit TFiscSATDinamico_cdecl(TFiscSAT& dono) : TFiscSATDinamico(dono, QStringLiteral("Emulador_SAT_Dinamico_cdecl")) {}
};

class TFiscSATDinamico_stdcall : public TFiscSATDinamico
{
public:
    explicit TFiscSATDinamico_stdcall(TFiscSAT& dono) : TFiscSATDinamico(dono, QStringLiteral("Emulador_SAT_Dinamico")) {}
};

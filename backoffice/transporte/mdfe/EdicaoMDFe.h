#pragma once
// One manifest being composed, without windows: the MDFE_MASTER row (kept as column -> value
// until it is posted), its documents (MDFE_DETALHE), route (MDFE_PERCURSO), insurers
// (MDFE_SEGURADORA) with their endorsements (MDFE_AVERBACAO), the look-up lists of the header,
// numbering, the save checks and the transmission through the MDF-e data module. Every row posted
// or deleted is committed at once; messages and questions go through TDialogo. The screen
// (TfrmCadMDFe) only shows what this holds and calls it.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <utility>
#include <vector>

class TDados;
class TdmMDFe;

namespace transporte {

struct TDocumentoMDFe
{
    int codigo = 0; // 0: a new document
    int numero = 0;
    QString chave;
    int destinatario = 0;
    QString nomeDestinatario; // read only
    Currency valor, peso;
};

struct TSeguradoraMDFe
{
    int codigo = 0;                                   // 0: a new insurer
    QString responsavel = QStringLiteral("Emitente"); // "Emitente" or "Tomador"
    QString nome, cnpj, apolice, averbacao;
    Currency valorSegurado;
};

// What the screen enables, from the status and the last actions.
struct TEstadoEdicaoMDFe
{
    bool gravar = false;     // F2
    bool transmitir = false; // F3
    bool imprimir = false;   // F4 (status T)
    bool importar = false;   // F5, the header and the editable pages (status A)
    bool gradeEditavel = false;
};

class TEdicaoMDFe
{
public:
    TEdicaoMDFe(TDados& dados, TdmMDFe& modulo);

    // Captions of the status letters ("ABERTO", "TRANSMITIDO", ...); an unknown letter as given.
    static QString CaptionSituacao(const QString& letra);
    // "Unidade Carga": only the units the manifest accepts ("01 KG" stored "1", "02 TON" stored "2").
    static std::vector<std::pair<QString, QString>> Unidades();
    // "Tipo de Carga" 0..10 and "Categoria Combustível" 0..12 (0: none), as the editor lists them.
    static QStringList TiposCarga();
    static QStringList CategoriasCombustivel();
    static QStringList Estados();

    // --- The manifest ----------------------------------------------------------------------------
    // A new manifest with the starting values (not stored until it is posted).
    void Novo();
    // Manifest `codigo`; false when it is gone.
    bool Abrir(int codigo);
    int Codigo() const { return m_mestre.value(QStringLiteral("CODIGO")).toInt(); }
    bool Inserindo() const { return m_inserindo; }
    QString Situacao() const;
    QVariant Campo(const QString& coluna) const { return m_mestre.value(coluna); }
    // A header change: marks the manifest edited (F2 on, F3 off).
    void Definir(const QString& coluna, const QVariant& valor);
    bool Editado() const { return m_editado; }

    // The number of a new manifest: the highest of the series and company + 1, else the number
    // typed (1 when none).
    int ProximoNumero();
    // Stores the header (a new one is numbered first: refused with "Já existe MDFe com esta
    // numeração!" when the typed number exists in the company, retried with the next number when
    // another terminal took it meanwhile). False after the message.
    bool Postar();
    // "F2 | Gravar": posts, then the checks in order; true when F3 may transmit.
    bool Gravar();
    // "F3 | Transmitir": the warnings, the authorised-already check, the filling, signing and
    // sending on the worker; true when the manifest reached "T" (or "D").
    bool Transmitir();
    // The checks of "F9 | Complement." before the complements open (the manifest is posted).
    bool PodeAbrirComplementos();
    TEstadoEdicaoMDFe Estado() const;

    // --- Documents, route and insurers -----------------------------------------------------------
    std::vector<TDocumentoMDFe> Documentos();
    void GravarDocumento(TDocumentoMDFe& d);
    // Ctrl+Delete on the grid: only while the manifest is open ("A").
    bool ExcluirDocumento(int codigo);
    std::vector<std::pair<int, QString>> Percurso();
    // The state upper-cased; a blank one is not stored.
    bool AdicionarPercurso(const QString& uf);
    void ExcluirPercurso(int codigo);
    std::vector<TSeguradoraMDFe> Seguradoras();
    // A new insurer takes the load's value as insured value.
    void GravarSeguradora(TSeguradoraMDFe& s);
    void ExcluirSeguradora(int codigo);
    std::vector<std::pair<int, QString>> Averbacoes(int seguradora);
    void AdicionarAverbacao(int seguradora, const QString& numero);
    void ExcluirAverbacao(int codigo);

    // --- Look-ups -------------------------------------------------------------------------------
    std::vector<std::pair<int, QString>> Transportadoras(); // by name
    std::vector<std::pair<int, QString>> Motoristas();      // of the manifest's carrier
    QStringList Placas();                                   // tractors by plate
    std::vector<std::pair<int, QString>> Cidades();         // "NAME - UF" by name
    QString FantasiaEmitente() const;
    std::vector<std::pair<int, QString>> Empresas(); // code and trade name

    TDados& Dados() { return m_dados; }

private:
    bool checar(const char* const* mensagens);
    void gravarMestre(const QStringList& colunas);
    void recarregarMestre();
    int contar(const QString& sql, const QVariantList& p);

    TDados& m_dados;
    TdmMDFe& m_modulo;
    QVariantMap m_mestre;
    bool m_inserindo = false;
    bool m_editado = false;
    bool m_gravar = false;
    bool m_transmitir = false;
};

} // namespace transporte

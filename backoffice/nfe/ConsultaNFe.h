#pragma once
// The back office's list of issued NF-e (model 55) without its window (TfrmConsNFe shows it): the
// NFE_MASTER rows of the company by status tab, period, customer and search text, the selected
// NF-e's items, and the commands that start from the list: new, edit and duplicate (through the
// composition editor TEdicaoNFe), the print panel, the XML file, e-mail and WhatsApp.
//
// Every command checks the row's status and the user's rights here, whatever the window enables:
// a key pressed on a disabled button does nothing harmful. The search runs on a task of the shared
// pool with a connection of its own; only the newest search reaches the list (a generation number
// drops the older answers). Every typed value is bound.
#include "backoffice/nfe/EdicaoNFe.h"
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/db/PesquisaSegundoPlano.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <optional>

class TDados;
class TDMEstoque;

namespace uFiltroNFe {

// The grid's columns (index = the screen's `idx`): field and title.
struct TColunaNFe
{
    const char* campo;
    const char16_t* titulo;
};
constexpr int kColunas = 9;
const TColunaNFe& Coluna(int idx);
constexpr int kColunaDataEmissao = 2;
constexpr int kColunaDataSaida = 3;
constexpr int kColunaTotal = 7;

// Tab i lists SITUACAO i+1.
QStringList Abas();
// VIRTUAL_SITUACAO of a status letter ("1" ABERTA ... "7" CONTINGÊNCIA; others empty).
QString TextoSituacao(const QString& situacao);

struct TFiltroNFe
{
    int empresa = 0;
    int cliente = 0; // 0: every customer
    QDate inicio, fim;
    QString texto;
    int idx = 0;
    QString ordem = QStringLiteral(" ASC");
    int aba = 0;
};

struct TConsultaSql
{
    QString sql;
    QVariantList valores;
};

// The list's statement for the filter. A total that is not a decimal number matches no row.
TConsultaSql Compor(const TFiltroNFe& f);
// A total typed in the box: the first comma is the decimal point; none when not a plain number.
std::optional<Currency> LerTotal(const QString& texto);

} // namespace uFiltroNFe

// One row of the list.
struct TLinhaNFe
{
    int Codigo = 0;
    int Numero = 0;
    QString Serie;
    QDate DataEmissao, DataSaida;
    QString Razao, Email, Chave, Protocolo, Situacao, NumeroWhatsapp;
    Currency Total, TribFed, TribEst, TribMun;
    int NPedido = 0;
    int IdCliente = 0;
    int EnvioWhatsStatus = 0;
    QString TextoSituacao() const { return uFiltroNFe::TextoSituacao(Situacao); }
};

struct TItemListaNFe
{
    int Item = 0;
    QString CodBarra, Descricao, Unidade;
    Currency Qtd, Preco, Total;
    int NPedido = 0;
};

class TConsultaNFe : public QObject
{
    Q_OBJECT
public:
    TConsultaNFe(TDados& dados, TDMEstoque& estoque, QObject* parent = nullptr);
    ~TConsultaNFe() override;

    TDados& Dados() const { return m_dados; }

    // The user's rights on the screen (menu entry "MnNFe", form "frmConsNFe").
    void AplicarPermissoes();
    // Tests and callers that already hold the rights.
    void DefinirDireitos(const TDireitosTela& d) { m_direitos = d; }
    const TDireitosTela& Direitos() const { return m_direitos; }

    // ---- list -------------------------------------------------------------------------------
    uFiltroNFe::TFiltroNFe Filtro;
    // A title click: the same column again flips ASC/DESC, another column orders ascending.
    void Ordenar(int coluna);
    void localiza();
    [[nodiscard]] bool AguardarLista(int ms);
    int BuscasPendentes() const { return m_pesquisa.Pendentes(); }
    QString ErroDaLista() const { return m_erro; }
    const QVector<TLinhaNFe>& Linhas() const { return m_linhas; }
    int Atual() const { return m_atual; }
    void Posicionar(int indice);
    const TLinhaNFe* LinhaAtual() const;
    Currency TotalLista() const;
    QVector<TItemListaNFe> Itens(int nfe) const;
    // The customers of the combo: (0, "<todas os clientes") first.
    QVector<QPair<int, QString>> Clientes() const;

    // ---- commands ---------------------------------------------------------------------------
    // F2: a new open NF-e committed at once (sequence key); its CODIGO, 0 without the right.
    int Novo();
    // F3: the opening of the current NF-e, or none ("Não é possivel alterar NFe Transmitida!" for
    // a status other than "1", "4", "7"; nothing without row or right).
    std::optional<TAberturaNFe> Alterar();
    // "Duplicar": a clean open copy of the current NF-e with its items (no sale, quote, card
    // authorisation or stock flags); its CODIGO, 0 when refused ("Nenhuma nota fiscal selecionada
    // para duplicar.").
    int Duplicar();
    // The print panel ("Normal", "Resumido (Bobina)"): only "2", "3" and "7"; false when refused.
    bool PodeImprimir() const;
    bool Imprimir(bool resumido);
    // "Salvar XML...": the stored XML, or none after the message.
    std::optional<QString> XmlParaSalvar() const;
    // The proposed file name: the 44-digit key + "-nfe.xml", else "NFe-<n>-serie-<s>.xml".
    static QString NomeArquivoXml(const TLinhaNFe& l);
    // Writes the XML (".xml" appended when the name lacks it); the path written, empty after the
    // message.
    QString SalvarXml(const QString& xml, const QString& arquivo) const;
    // F9: the e-mail of an authorised NF-e ("2"); none when refused.
    std::optional<TEdicaoNFe::TEmailNFe> Email();
    // F11: the DANFE PDF and XML in the writable "PDF" folder, queued for WhatsApp; true when
    // queued (the row keeps ENVIO_WHATS_STATUS 1 and the two paths). Only "2" and "3".
    bool WhatsApp();

    // The editor the commands open (tests replace the NF-e module).
    std::function<void(TEdicaoNFe&)> PrepararEdicao;

signals:
    void ListaPronta();

private:
    void aplicar(const QVector<TLinhaNFe>& linhas, const QString& erro);
    std::unique_ptr<TEdicaoNFe> editor(int codigo);

    TDados& m_dados;
    TDMEstoque& m_estoque;
    TDireitosTela m_direitos;
    QVector<TLinhaNFe> m_linhas;
    int m_atual = -1;
    TPesquisaSegundoPlano m_pesquisa;
    QString m_erro;
};

#pragma once
#include "backoffice/finance/boleto/base/CadastroDefault.h"
#include "common/dados/EditorRegistro.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class TDados;

// One item of a list: the text shown and the value stored.
struct TItemLista
{
    QString Texto;
    QVariant Valor;
};

// The current company's CBR_CONFIG row as "Configurações da Cobrança" edits it. A company
// without a row gets one with the defaults (kept only when confirmed). The client secret and
// the PFX password are enciphered (TDados::Crypt "C") when saved, never handed back: the screen
// shows Placeholder() for a stored secret, and that text left as it is keeps the stored value.
class TConfigCobranca
{
public:
    TConfigCobranca(TDados& dados, QString pastaPrograma);

    TEditorRegistro& Editor() { return m_editor; }
    TCadastroDefault& Cadastro() { return m_cadastro; }

    // The folders "Boleto", "Boleto/Remessa", "Boleto/Retorno" and "Boleto/Backup" of the program.
    void CriarPastas() const;
    // Reads the row (or starts a new one with the defaults); the dialog's operation stays include.
    void Abrir();

    static QList<TItemLista> Bancos();
    static QList<TItemLista> FormasRegistro();
    static QList<TItemLista> Ambientes();
    static QList<TItemLista> TiposChave();
    static QList<TItemLista> Layouts();
    // The financial accounts a bank credits the paid boletos into (ID_CONTA_BANCO; sub-cash
    // registers left out), "(não definida)" first.
    QList<TItemLista> ContasBanco() const;
    static QStringList LayoutsCnab();
    static bool BancoComAPI(const QString& nome);

    static QString DicaInicial();
    // A bank chosen in the list: CODBANCO follows while the row is being edited; the hint line.
    QString EscolherBanco(const QString& nome);
    static QString Dica(const QString& nome);

    // The secrets (WS_CLIENT_SECRET, WS_SENHA_PFX).
    static QString Placeholder();
    static bool Segredo(const QString& coluna);
    // What the screen shows for a secret column: the placeholder when one is stored, else empty.
    QString SegredoNaTela(const QString& coluna) const;
    // The text typed for a secret: the placeholder unchanged keeps the stored value.
    void DefinirSegredo(const QString& coluna, const QString& texto);

    // The checks before posting (raise EDados with the screen's messages).
    void Validar();
    // Validar and the secrets a former version left in plain enciphered (messages prefixed by the
    // base dialog's text); Gravar then posts and commits.
    void PrepararGravacao();
    void Gravar();
    void Cancelar();

private:
    void padroes();

    TDados& m_dados;
    QString m_pasta;
    TEditorRegistro m_editor;
    TCadastroDefault m_cadastro;
};

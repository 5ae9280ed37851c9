#pragma once
#include <QString>
#include <QVariant>

class TDados;
class TEditorRegistro;

// What an edit dialog of the boleto screens was opened for and what it saved.
enum class TOperacao { TIncluir, TEditar, TExcluir, TConsulta, TRegistroDefault };

struct TRetornoCadastro
{
    bool Alterado = false;  // the dialog saved
    QVariant Identificador; // key value of the saved row
};

struct TRetornoConsulta
{
    bool Localizado = false;
    QVariant Identificador;
    bool FormDestroy = false;
    void Clear()
    {
        Localizado = false;
        Identificador = 1;
    }
};

// The edit dialog's logic over one row editor: opening for an operation, confirm (post or delete,
// then commit, the key returned) and cancel (the change dropped, the connection rolled back).
class TCadastroDefault
{
public:
    TCadastroDefault(TDados& dados, TEditorRegistro& editor, QString campoChave);

    TOperacao FOperacao = TOperacao::TIncluir;
    TRetornoCadastro FRetornoCadastro;
    const QString& CampoChave() const { return m_campoChave; }
    TEditorRegistro& Editor() { return m_editor; }

    // TIncluir: a new row; TEditar, TExcluir, TConsulta: the row of the key (false when it is gone).
    bool Abrir(TOperacao operacao, const QVariant& chave = QVariant());
    // Raises EDados "Ocorreu o erro abaixo no processo, favor contactar suporte!" + two line
    // breaks + the cause; the row stays as it was so the dialog can stay open.
    void Confirmar();
    void Cancelar();

    // " - Inclusão", " - Alteração", " - Exclusão", " - Consulta", " - Registro Default".
    static QString SufixoCaption(TOperacao operacao);

private:
    TDados& m_dados;
    TEditorRegistro& m_editor;
    QString m_campoChave;
};

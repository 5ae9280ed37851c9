#pragma once
// Small builders of the back-office forms: a labelled field on a form page, bound through
// TVinculoCampos in one line.
#include "backoffice/comum/VinculoCampos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

class TPaginaCampos
{
public:
    TPaginaCampos(QWidget* pagina, TVinculoCampos& vinculo)
        : m_pagina(pagina), m_form(new QFormLayout(pagina)), m_vinculo(vinculo)
    {}
    // `maiusculas`: what is typed is kept in upper case.
    QLineEdit* Texto(const QString& caption, const QString& coluna, int tamanho = 0, bool maiusculas = false)
    {
        auto* e = new QLineEdit(m_pagina);
        e->setObjectName(QStringLiteral("edt") + coluna);
        if (tamanho > 0) e->setMaxLength(tamanho);
        m_vinculo.Texto(e, coluna, maiusculas);
        m_form->addRow(caption, e);
        return e;
    }
    QLineEdit* Segredo(const QString& caption, const QString& coluna)
    {
        auto* e = new QLineEdit(m_pagina);
        e->setObjectName(QStringLiteral("edt") + coluna);
        m_vinculo.Segredo(e, coluna);
        m_form->addRow(caption, e);
        return e;
    }
    QCheckBox* Marca(const QString& caption, const QString& coluna, const QString& marcado = QStringLiteral("S"),
                     const QString& desmarcado = QStringLiteral("N"))
    {
        auto* c = new QCheckBox(caption, m_pagina);
        c->setObjectName(QStringLiteral("chk") + coluna);
        m_vinculo.Marca(c, coluna, marcado, desmarcado);
        m_form->addRow(c);
        return c;
    }
    QComboBox* Lista(const QString& caption, const QString& coluna, const TVinculoCampos::TItens& itens)
    {
        auto* c = new QComboBox(m_pagina);
        c->setObjectName(QStringLiteral("cb") + coluna);
        m_vinculo.Lista(c, coluna, itens);
        m_form->addRow(caption, c);
        return c;
    }
    // A list whose stored values are the captions themselves.
    QComboBox* ListaTextos(const QString& caption, const QString& coluna, const QStringList& textos)
    {
        TVinculoCampos::TItens itens;
        for (const QString& t : textos) itens.append({t, t});
        return Lista(caption, coluna, itens);
    }
    // A list whose stored values are the positions ("0", "1", ...).
    QComboBox* ListaIndices(const QString& caption, const QString& coluna, const QStringList& textos)
    {
        TVinculoCampos::TItens itens;
        for (int i = 0; i < textos.size(); ++i) itens.append({QString::number(i), textos[i]});
        return Lista(caption, coluna, itens);
    }
    QPlainTextEdit* Memo(const QString& caption, const QString& coluna)
    {
        auto* m = new QPlainTextEdit(m_pagina);
        m->setObjectName(QStringLiteral("mmo") + coluna);
        m_vinculo.Memo(m, coluna);
        if (caption.isEmpty())
            m_form->addRow(m);
        else
            m_form->addRow(caption, m);
        return m;
    }
    QFormLayout* Form() { return m_form; }

private:
    QWidget* m_pagina;
    QFormLayout* m_form;
    TVinculoCampos& m_vinculo;
};

// A form's button (no default-button behaviour: Enter moves between fields).
inline QPushButton* BotaoFormulario(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// The bottom bar of a form: its buttons at the right, in order.
inline QHBoxLayout* BarraDeBotoes(std::initializer_list<QPushButton*> botoes)
{
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    for (QPushButton* b : botoes) barra->addWidget(b);
    return barra;
}
